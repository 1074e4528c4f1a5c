// Key scripts checked and parsed; where their text comes from is the
// build's own (key_script_file.cpp reads files, the page keeps them in memory).
#include <variant>

#include "media/key_script.h"
#include "media/key_script_file.h"

namespace rr {

std::string scriptFileName(const std::string& path) { return path == "-" ? "standard input" : path; }

std::string tooLargeText(const std::string& name) {
  return name + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
}

std::string checkScriptLimits(const std::string& name, const std::string& contents) {
  if (contents.size() > kMaxScriptBytes) return tooLargeText(name);
  std::size_t line = 1, start = 0;
  // Goes on while a newline is found or text remains after the last one. "a\nb" is two lines;
  // "a\n" is one, as nothing follows its newline.
  for (std::size_t end; (end = contents.find('\n', start)) != std::string::npos || start < contents.size(); ++line) {
    if (end == std::string::npos) end = contents.size();
    // The newline is not counted, so a line of exactly 1024 bytes passes, but a '\r' before it
    // does count.
    if (end - start > kMaxScriptLineBytes)
      return name + ":" + std::to_string(line) + ": line longer than " + std::to_string(kMaxScriptLineBytes) +
             " bytes";
    start = end + 1;
  }
  return {};
}

std::string loadKeyScript(const std::string& path, KeyScript& script) {
  std::string text;
  if (std::string error = readScriptFile(path, text); !error.empty()) return error;
  auto parsed = parseKeyScript(text);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed))
    return scriptFileName(path) + ':' + std::to_string(error->line) + ": " + error->reason;
  // Assigned only after a full parse, so on an error the caller's script is left as it was.
  script = std::move(std::get<KeyScript>(parsed));
  return {};
}

}  // namespace rr
