// PNG writing for builds without libpng (the node build): the picture cannot
// be made, and the caller reports why.
#include "media/png_writer.h"

namespace rr {

const char* const kNoPng = "PNG screenshots are not available in this build (it has no libpng)";

std::string encodePng(std::ostream&, const Raster&) { return kNoPng; }

std::string writePng(const std::string& path, const Raster&) { return path + ": " + kNoPng; }

}  // namespace rr
