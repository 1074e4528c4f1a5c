#pragma once
// Where an output lands: the end of its symlink chain, or the path itself when
// it leads to a pipe, a terminal or another device, which is written in place;
// and the temporary files an output is written to before it is renamed over
// its target. Shared by the output streams, named outputs and the clash check.
#include <sys/stat.h>

#include <string>
#include <string_view>

namespace rr::output {

inline constexpr std::string_view kStandardOutput = "-";

struct Target {
  enum class Kind { standardOutput, replace, inPlace } kind = Kind::replace;
  std::string finalPath;  // what is opened or renamed over
  bool exists = false;
  struct stat old {};
};

// 0 or an errno value; `target` says where and how `path` is written.
int resolveTarget(const std::string& path, Target& target);

// A fresh file ".rr-TAG-NAME" in `folder` (NAME from `forPath`), made O_EXCL
// with the usual mode, or the old file's mode and owner when it replaces one.
// Answers the descriptor or -errno.
int createTemporary(const std::string& folder, const std::string& forPath, const Target& target,
                    std::string& temporary);

// Makes a rename last through a power cut (failures are not the run's).
void syncFolder(const std::string& folder);
// Ten random letters and digits that tell temporary files apart.
std::string temporaryTag();

std::string failure(const std::string& path, int error);
std::string folderOf(const std::string& path);

}  // namespace rr::output
