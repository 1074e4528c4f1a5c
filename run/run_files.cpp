/*
 * Gathers the paths of a run into inputs and outputs, each with its option, and looks for problems
 * among them. checkRunFilesOf() builds the lists with runFilesOf(), passes them to
 * checkRunFiles(), and only then compares the output names with their formats. The first problem
 * found ends the check and is answered as text.
 */
#include "run/run_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace rr {
namespace {

// The extension of a file name, lower case, "" without one ("-" and devices
// have none; a leading dot is a hidden file's name, not an extension).
std::string extensionOf(const std::string& path) {
  // Only the last part of the path counts, so a dot in a directory name does not start an
  // extension.
  const std::string name = std::filesystem::path(path).filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  // Taken from the last dot, dot included: "shot.PNG" ends as ".png" and "a.tar.gz" as ".gz".
  std::string extension = name.substr(dot);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char may hold.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::string formatProblem(const RunOutputs& writes) {
  const struct {
    const std::string& path;
    const char* option;
    const char* extension;
    const char* format;
  } fixed[] = {{writes.screenshotPath, "--screenshot", ".png", "a PNG picture"},
               {writes.exportTo.audioPath, "--audio", ".wav", "a WAV file"}};
  for (const auto& output : fixed) {
    const std::string extension = extensionOf(output.path);
    // An output that was not asked for has an empty path, so no extension, and passes here.
    if (!extension.empty() && extension != output.extension)
      return output.path + ": " + output.option + " writes " + output.format + ", so the name must end in " +
             output.extension + " (or have no extension)";
  }
  // The video's name selects among several formats, so one that videoFormatOf() does not know is
  // refused.
  if (!writes.exportTo.videoPath.empty() && !videoFormatOf(writes.exportTo.videoPath))
    return writes.exportTo.videoPath + ": unknown kind of video (the name must end in .mp4, .mkv or .gif)";
  return {};
}

}  // namespace

RunFileList runFilesOf(const RunInputs& reads, const RunOutputs& writes) {
  RunFileList files;
  const std::pair<const char*, const std::string*> inputs[] = {
      {"--keys", &reads.keysPath}, {"--replay", &reads.replayPath}, {"--config", &reads.settingsPath}};
  // Unset paths are left out; "-" is listed like any other path.
  for (const auto& [option, path] : inputs)
    if (!path->empty()) files.inputs.push_back({option, *path});
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--video", &writes.exportTo.videoPath},
      {"--audio", &writes.exportTo.audioPath},
      {"--trace", &writes.tracePath},
      {"--screenshot", &writes.screenshotPath},
      {"--record", &writes.recordPath}};
  for (const auto& [option, path] : outputs)
    if (!path->empty()) files.outputs.push_back({option, *path});
  return files;
}

std::string checkRunFilesOf(const RunInputs& reads, const RunOutputs& writes) {
  const RunFileList files = runFilesOf(reads, writes);
  if (std::string problem = checkRunFiles(files.inputs, files.outputs); !problem.empty()) return problem;
  return formatProblem(writes);
}

}  // namespace rr
