// The page's build of the run's files (media/key_script_file.h,
// output_file.h, named_output.h, file_clash.h): texts in memory by their
// paths, each written whole or not at all as on disk. The page's program
// picks this library instead of the disk's (RR_FILES in CMakeLists.txt).
#include "hosts/web/page_files.h"

#include <map>
#include <memory>
#include <sstream>

#include "media/file_clash.h"
#include "media/key_script_file.h"
#include "media/named_output.h"
#include "media/output_file.h"

namespace rr {
namespace page {
namespace {

std::map<std::string, std::string>& files() {
  static std::map<std::string, std::string> all;
  return all;
}

}  // namespace

void putFile(const std::string& path, std::string contents) { files()[path] = std::move(contents); }

std::string file(const std::string& path) {
  const auto found = files().find(path);
  return found == files().end() ? std::string() : found->second;
}

}  // namespace page

std::string readScriptFile(const std::string& path, std::string& contents) {
  const auto found = page::files().find(path);
  if (found == page::files().end()) return path + ": No such file or directory";
  if (std::string limit = checkScriptLimits(scriptFileName(path), found->second); !limit.empty()) return limit;
  contents = found->second;
  return {};
}

// Every place in memory can be written; two files of the run clash when
// they have one name.
std::string checkOutputPath(const std::string&) { return {}; }

std::string checkDistinctFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const RunFile& input : inputs)
      if (input.path == outputs[i].path)
        return outputs[i].path + ": " + outputs[i].option + " would overwrite the " + input.option + " input";
    for (std::size_t j = 0; j < i; ++j)
      if (outputs[j].path == outputs[i].path)
        return outputs[i].path + ": " + outputs[j].option + " and " + outputs[i].option + " name the same file";
  }
  return {};
}

std::string checkRunFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  return checkDistinctFiles(inputs, outputs);
}

struct OutputFile::State {
  std::string path;
  std::ostringstream out;
  bool committed = false;
};

OutputFile::OutputFile(std::string path) : state_(std::make_unique<State>()) { state_->path = std::move(path); }
OutputFile::~OutputFile() = default;
std::ostream& OutputFile::stream() { return state_->out; }
std::string OutputFile::error() const { return {}; }
const std::string& OutputFile::path() const { return state_->path; }

std::string OutputFile::commit() {
  if (!state_->committed) page::putFile(state_->path, state_->out.str());
  state_->committed = true;
  return {};
}

std::string writeWholeFile(const std::string& path, std::string_view contents) {
  page::putFile(path, std::string(contents));
  return {};
}

// A writer that needs a file name of its own (an encoder) has none in a page.
NamedOutput::NamedOutput(std::string path)
    : path_(std::move(path)), error_(path_ + ": a page keeps no files for other programs to write") {}
NamedOutput::~NamedOutput() = default;
std::string NamedOutput::commit() {
  committed_ = true;
  return error_;
}

}  // namespace rr
