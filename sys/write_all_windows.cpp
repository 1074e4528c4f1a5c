// Writing whole buffers on Windows: its descriptors block until written, so
// the loop only carries on after a partial write.
#include <io.h>
#include <stdio.h>

#include <cerrno>
#include <climits>

#include "sys/write_all.h"

namespace rr {

int writeAll(int fd, const void* data, std::size_t bytes) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const unsigned piece = bytes > INT_MAX / 2 ? INT_MAX / 2 : static_cast<unsigned>(bytes);
    const int done = ::_write(fd, at, piece);
    if (done < 0) return errno;
    if (done == 0) return EIO;
    at += done;
    bytes -= static_cast<std::size_t>(done);
  }
  return 0;
}

int writeAt(int fd, const void* data, std::size_t bytes, std::int64_t offset) {
  const __int64 end = ::_lseeki64(fd, 0, SEEK_CUR);
  if (end < 0 || ::_lseeki64(fd, offset, SEEK_SET) < 0) return errno;
  const int error = writeAll(fd, data, bytes);
  if (::_lseeki64(fd, end, SEEK_SET) < 0 && error == 0) return errno;
  return error;
}

}  // namespace rr
