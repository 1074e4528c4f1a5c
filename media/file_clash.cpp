/*
 * Tests before a run whether its outputs can be written and whether one would land on an input or
 * on another output. Paths are first turned into an Identity, so that different spellings of one
 * file compare equal. Results are error texts, and the first problem found ends the check.
 */
#include "media/file_clash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "media/output_target.h"

namespace rr {
namespace {

using output::kStandardOutput;
using output::Target;

// What sameFile compares: device and inode for something that exists, the path in `where` for a
// file still to be made. If neither is set, only the standard output flag can match.
struct Identity {
  bool standardOutput = false;
  bool hasInode = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string where;  // the absolute target path of a file not there yet
};

Identity identify(const std::string& path, bool isOutput) {
  Identity id;
  struct stat st {};
  if (path == kStandardOutput) {
    id.standardOutput = isOutput;
    // Redirected to a file, "-" is that file; an output "-" on a pipe is that
    // pipe, which /dev/stdout names too.
    if (::fstat(isOutput ? STDOUT_FILENO : STDIN_FILENO, &st) == 0 &&
        (S_ISREG(st.st_mode) || (isOutput && S_ISFIFO(st.st_mode))))
      id = {isOutput, true, st.st_dev, st.st_ino, {}};
    return id;
  }
  // stat follows symlinks, so a link and its target give the same device and inode.
  if (::stat(path.c_str(), &st) == 0) return {false, true, st.st_dev, st.st_ino, {}};
  Target target;
  const std::string final = output::resolveTarget(path, target) == 0 ? target.finalPath : path;
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(final, ignored);
  // Resolves the part of the path that exists and normalizes the rest, so "out.txt" and
  // "./out.txt" agree. On failure the result is empty and the purely textual form is used instead.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ignored);
  id.where = (canonical.empty() ? absolute.lexically_normal() : canonical).string();
  return id;
}

bool sameFile(const Identity& a, const Identity& b) {
  if (a.standardOutput && b.standardOutput) return true;
  // A file that exists cannot be one that does not, so an inode on one side only means different
  // files.
  if (a.hasInode || b.hasInode) return a.hasInode && b.hasInode && a.device == b.device && a.inode == b.inode;
  // Without the empty test, an input "-" and an output "-" both on a terminal would match through
  // their empty paths.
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
      // F_GETFL changes nothing and fails when the descriptor is closed.
      if (::fcntl(STDOUT_FILENO, F_GETFL) < 0) return output::failure(path, errno);
      return {};
    case Target::Kind::inPlace:
      // This kind is tested on the file itself, without opening or changing it.
      if (::access(target.finalPath.c_str(), W_OK) != 0) return output::failure(path, errno);
      return {};
    case Target::Kind::replace: {
      std::string probe;
      const int fd = output::createTemporary(output::folderOf(target.finalPath), target.finalPath, target, probe);
      // A negative result is an errno with its sign turned, hence -fd.
      if (fd < 0) return output::failure(path, -fd);
      ::close(fd);
      ::unlink(probe.c_str());
      return {};
    }
  }
  return {};
}

// Inputs are not compared with each other, so two options may read one file. With output "a" from
// --trace and input "./a" from --keys the text is "a: --trace would overwrite the --keys input
// (also given as ./a)".
std::string checkDistinctFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  std::vector<Identity> inputIds;
  for (const RunFile& input : inputs) inputIds.push_back(identify(input.path, false));
  std::vector<Identity> outputIds;
  for (const RunFile& output : outputs) {
    const Identity id = identify(output.path, true);
    for (std::size_t i = 0; i < inputs.size(); ++i)
      if (sameFile(id, inputIds[i]))
        return output.path + ": " + output.option + " would overwrite the " + inputs[i].option + " input" +
               alsoGivenAs(output.path, inputs[i].path);
    for (std::size_t i = 0; i < outputIds.size(); ++i) {
      if (!sameFile(id, outputIds[i])) continue;
      if (output.path == kStandardOutput && outputs[i].path == kStandardOutput)
        return output.path + ": " + outputs[i].option + " and " + output.option +
               " would both write to standard output";
      return outputs[i].path + ": " + outputs[i].option + " and " + output.option + " name the same file" +
             alsoGivenAs(outputs[i].path, output.path);
    }
    // Added only after its own comparisons, or the output would clash with itself.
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
