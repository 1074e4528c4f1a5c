#pragma once
// The one loop that writes a whole buffer to a descriptor: through
// interruptions, partial writes and a non-blocking descriptor that is full
// for now (it waits until the descriptor takes more).
#include <cstddef>
#include <cstdint>

namespace rr {

// 0 when every byte went out, else the errno value of the failure
// (EIO for a descriptor that takes nothing).
int writeAll(int fd, const void* data, std::size_t bytes);
// The same at `offset` of a file (a header written last); the file's own
// position is left where it was.
int writeAt(int fd, const void* data, std::size_t bytes, std::int64_t offset);

}  // namespace rr
