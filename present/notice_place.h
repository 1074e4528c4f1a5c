#pragma once
// Where a host's brief notice ("screenshot saved") goes over the picture: as
// near the foot as it can be without hiding any of the game's text.
#include <vector>

#include "present/text_runs.h"

namespace rr {

// The top row (raster pixels) for a box `height` rows tall over columns
// [left, right]: `lowest`, or the nearest a text row (8 rows) at a time
// above it, whose rows hold none of `text`; `lowest` when every place would
// hide some.
int noticeTop(const std::vector<TextRun>& text, int left, int right, int height, int lowest);

}  // namespace rr
