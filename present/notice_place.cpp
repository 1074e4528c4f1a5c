/*
 * Tries rows upward from `lowest` in steps of 8 and takes the first where the box overlaps no run.
 */
#include "present/notice_place.h"

#include <algorithm>

namespace rr {

int noticeTop(const std::vector<TextRun>& text, int left, int right, int height, int lowest) {
  const auto hides = [&](int top) {
    return std::any_of(text.begin(), text.end(), [&](const TextRun& run) {
      const int runTop = run.row * 8, runLeft = run.column * 8;
      // Inclusive, hence the -1: three characters at column 2 cover pixels 16 to 39.
      const int runRight = runLeft + static_cast<int>(run.text.size()) * 8 - 1;
      return runTop < top + height && top < runTop + 8 && runLeft <= right && left <= runRight;
    });
  };
  for (int top = lowest; top >= 0; top -= 8)
    if (!hides(top)) return top;
  return lowest;
}

}  // namespace rr
