#pragma once
// The files of a run, listed once: what it reads (the key script, the replay,
// the settings file) and what it writes (the trace, the screenshot, the
// recording, the video and the sound), each with the option that names it.
// The session checks them against each other before anything is read, shown
// or written, in every mode.
#include <string>
#include <vector>

#include "media/file_clash.h"
#include "run/run_options.h"

namespace rr {

struct RunFileList {
  std::vector<RunFile> inputs;
  std::vector<RunFile> outputs;
};

RunFileList runFilesOf(const RunInputs& reads, const RunOutputs& writes);

// Every output's place, no output on an input or on another output, and
// every output's format by its name (a name with an extension must have its
// format's): "" or the first problem, "PATH: reason".
std::string checkRunFilesOf(const RunInputs& reads, const RunOutputs& writes);

}  // namespace rr
