#include "platform/files/key_script_file.h"

#include <fstream>
#include <iostream>

#include "platform/files/key_script.h"

namespace rr {
namespace {

constexpr std::size_t kMaxScriptBytes = 16 << 20;
constexpr std::size_t kMaxLineBytes = 1024;

std::string checkLimits(const std::string& path, const std::string& contents) {
  if (contents.size() > kMaxScriptBytes)
    return path + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
  std::size_t line = 1, start = 0;
  for (std::size_t end; (end = contents.find('\n', start)) != std::string::npos || start < contents.size(); ++line) {
    if (end == std::string::npos) end = contents.size();
    if (end - start > kMaxLineBytes)
      return path + ":" + std::to_string(line) + ": line longer than " + std::to_string(kMaxLineBytes) + " bytes";
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string readScriptFile(const std::string& path, std::string& contents) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) return path + ": cannot read the file";
    in = &file;
  }
  std::string data;
  char buffer[65536];
  while (in->read(buffer, sizeof buffer) || in->gcount() > 0) {
    data.append(buffer, static_cast<std::size_t>(in->gcount()));
    if (data.size() > kMaxScriptBytes) break;
  }
  if (in->bad()) return path + ": cannot read the file";
  if (std::string error = checkLimits(path, data); !error.empty()) return error;
  contents = std::move(data);
  return {};
}

std::string loadKeyScript(const std::string& path, std::vector<ScriptedKey>& keys) {
  std::string text;
  if (std::string error = readScriptFile(path, text); !error.empty()) return error;
  auto parsed = parseKeyScript(text);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed))
    return path + ':' + std::to_string(error->line) + ": " + error->reason;
  keys = std::move(std::get<KeyScript>(parsed).keys);
  return {};
}

}  // namespace rr
