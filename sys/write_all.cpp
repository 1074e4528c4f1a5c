/*
 * Both loops move a cursor on by what each call accepted, so of 10 bytes with 4 taken first, the
 * next call sends 6 from byte 4. An empty buffer returns 0 without a system call.
 */
#include "sys/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace rr {

int writeAll(int fd, const void* data, std::size_t bytes) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t done = ::write(fd, at, bytes);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        // Waits without a time limit; an interrupted wait just leads to another write().
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
        continue;
      }
      return errno;
    }
    // Retrying a write that takes nothing could loop forever.
    if (done == 0) return EIO;
    at += done;
    bytes -= static_cast<std::size_t>(done);
  }
  return 0;
}

int writeAt(int fd, const void* data, std::size_t bytes, std::int64_t offset) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t done = ::pwrite(fd, at, bytes, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    at += done;
    bytes -= static_cast<std::size_t>(done);
    offset += done;
  }
  return 0;
}

}  // namespace rr
