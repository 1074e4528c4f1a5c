#pragma once
// The scenarios' key scripts (RR_SCENARIO_DIR/NAME.keys), in name order.
#include <algorithm>
#include <filesystem>
#include <vector>

namespace rr::test {

inline std::vector<std::filesystem::path> scenarioScripts() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(RR_SCENARIO_DIR))
    if (entry.path().extension() == ".keys") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace rr::test
