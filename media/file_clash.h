#pragma once
// The rule that keeps a run from writing over what it reads or writing two
// outputs to one file, checked once before the run starts.
#include <string>
#include <vector>

namespace rr {

// A file of the run with the option that named it ("--trace", "--keys").
struct RunFile {
  std::string option;
  std::string path;
};

// Whether an output could be written at `path`: "" or "PATH: reason".
// Creates and removes a probe file in the folder that would receive it.
std::string checkOutputPath(const std::string& path);

// Refuses an output that is one of the inputs or another output: the same
// file once symlinks are followed (device and inode when it exists, the
// absolute target path when it does not yet). Two outputs on "-" clash too,
// as both would go to standard output. "" or the clash naming both options.
std::string checkDistinctFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

// Every output checked, then the distinctness: the first error, or "".
std::string checkRunFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

}  // namespace rr
