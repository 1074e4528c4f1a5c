#pragma once
// Writes the raster as a PNG in the four display colours.
#include <iosfwd>
#include <string>

#include "machine/screen.h"

namespace rr {

// Through an OutputFile: whole or not at all; "-" is standard output.
// Answers an error text ("PATH: reason"), empty on success.
std::string writePng(const std::string& path, const Raster& raster);

// Encodes into `out` (write errors stay in the stream); answers a reason
// when the encoder gives up, empty otherwise.
std::string encodePng(std::ostream& out, const Raster& raster);

}  // namespace rr
