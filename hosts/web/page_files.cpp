// The page's build of the run's file access (reading a key script,
// media/output_file.h): in memory, whole or not at all as on disk.
#include "hosts/web/page_files.h"

#include <map>
#include <memory>
#include <sstream>

#include "media/key_script_file.h"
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

// Every place in memory can be written, and the page names each file once.
std::string checkOutputPath(const std::string&) { return {}; }
std::string checkDistinctFiles(const std::vector<RunFile>&, const std::vector<RunFile>&) { return {}; }
std::string checkRunFiles(const std::vector<RunFile>&, const std::vector<RunFile>&) { return {}; }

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

}  // namespace rr
