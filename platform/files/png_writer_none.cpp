// PNG writing for builds without libpng (the node build): the picture cannot
// be written, and the caller reports why.
#include "platform/files/png_writer.h"

namespace rr {

std::string writePng(const std::string& path, const Raster&) {
  return "cannot write " + path + ": PNG screenshots are not available in this build (it has no libpng)";
}

}  // namespace rr
