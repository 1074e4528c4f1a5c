/*
 * Decides before a run whether its outputs can be written and whether one of them would land on an
 * input or on another output. checkRunFiles first tries each output path, then compares the files.
 * For the comparison identify() reduces a path to an Identity, and sameFile() compares two of
 * those instead of the spellings, so different names for one file still clash.
 */
#include "media/file_clash.h"

#include <unistd.h>  // STDIN_FILENO, STDOUT_FILENO

#include <cerrno>
#include <filesystem>

#include "media/output_target.h"
#include "sys/files.h"

namespace rr {
namespace {

using output::kStandardOutput;
using output::Target;

// With every field left empty, as for an input "-" on a terminal, an identity matches nothing.
struct Identity {
  bool standardOutput = false;
  sys::FileIdentity file;  // what the system knows of a file that is there
  std::string where;  // the absolute target path of a file not there yet
};

Identity identify(const std::string& path, bool isOutput) {
  using Kind = sys::FileIdentity::Kind;
  Identity id;
  if (path == kStandardOutput) {
    // Set for outputs only: "-" as input and "-" as output are different streams, and clash only
    // if both are redirected to the same file.
    id.standardOutput = isOutput;
    // Redirected to a file, "-" is that file; an output "-" on a pipe is that
    // pipe, which /dev/stdout names too.
    const sys::FileIdentity file = sys::identityOf(isOutput ? STDOUT_FILENO : STDIN_FILENO);
    if (file.kind == Kind::regular || (isOutput && file.kind == Kind::pipe)) id.file = file;
    return id;
  }
  if (const sys::FileIdentity file = sys::identityOf(path); file.kind != Kind::none) return {false, file, {}};
  Target target;
  // A path that cannot be resolved is compared as it was given, since this function reports no
  // errors.
  const std::string final = output::resolveTarget(path, target) == 0 ? target.finalPath : path;
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(sys::pathOf(final), ignored);
  // Follows symlinks in the part of the path that exists and tidies the rest. If that fails the
  // result is empty, and the path is normalized by its text alone.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ignored);
  id.where = sys::utf8Of(canonical.empty() ? absolute.lexically_normal() : canonical);
  return id;
}

bool sameFile(const Identity& a, const Identity& b) {
  if (a.standardOutput && b.standardOutput) return true;
  using Kind = sys::FileIdentity::Kind;
  // Path texts are compared only when neither side has a system identity.
  if (a.file.kind != Kind::none || b.file.kind != Kind::none) return sys::sameFile(a.file, b.file);
  // Two empty paths mean that nothing is known, not that the files are equal.
  return !a.where.empty() && a.where == b.where;
}

std::string alsoGivenAs(const std::string& path, const std::string& other) {
  return path == other ? "" : " (also given as " + other + ")";
}

}  // namespace

std::string checkOutputPath(const std::string& path) {
  Target target;
  if (const int error = output::resolveTarget(path, target)) return output::failure(path, error);
  switch (target.kind) {
    case Target::Kind::standardOutput:
      if (!sys::isOpen(STDOUT_FILENO)) return output::failure(path, EBADF);
      return {};
    case Target::Kind::inPlace:
      if (const int error = sys::checkWritable(target.finalPath)) return output::failure(path, error);
      return {};
    case Target::Kind::replace: {
      std::string probe;
      // Replacing a file needs the right to create one in its folder, so this creates one there
      // and removes it again. The target itself is not touched.
      const int fd = output::createTemporary(output::folderOf(target.finalPath), target.finalPath, target, probe);
      // A negative result carries the errno value, hence the sign change.
      if (fd < 0) return output::failure(path, -fd);
      sys::closeFile(fd);
      sys::removeFile(probe);
      return {};
    }
  }
  return {};
}

std::string checkDistinctFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  std::vector<Identity> inputIds;
  for (const RunFile& input : inputs) inputIds.push_back(identify(input.path, false));
  std::vector<Identity> outputIds;
  for (const RunFile& output : outputs) {
    const Identity id = identify(output.path, true);
    // Inputs come first, so an output that clashes with both an input and an output is reported as
    // overwriting the input.
    for (std::size_t i = 0; i < inputs.size(); ++i)
      if (sameFile(id, inputIds[i]))
        return output.path + ": " + output.option + " would overwrite the " + inputs[i].option + " input" +
               alsoGivenAs(output.path, inputs[i].path);
    // Only earlier outputs are in the list, so each pair is compared once and the message names
    // the earlier option first.
    for (std::size_t i = 0; i < outputIds.size(); ++i) {
      if (!sameFile(id, outputIds[i])) continue;
      if (output.path == kStandardOutput && outputs[i].path == kStandardOutput)
        return output.path + ": " + outputs[i].option + " and " + output.option +
               " would both write to standard output";
      return outputs[i].path + ": " + outputs[i].option + " and " + output.option + " name the same file" +
             alsoGivenAs(outputs[i].path, output.path);
    }
    outputIds.push_back(id);
  }
  return {};
}

std::string checkRunFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  for (const RunFile& output : outputs)
    if (std::string error = checkOutputPath(output.path); !error.empty()) return error;
  return checkDistinctFiles(inputs, outputs);
}

}  // namespace rr
