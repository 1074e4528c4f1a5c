#pragma once
// Writes the raster as a PNG in the four display colours.
#include <string>

#include "platform/screen.h"

namespace rr {

// Answers an error text, empty on success.
std::string writePng(const std::string& path, const Raster& raster);

}  // namespace rr
