#include "sys/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

namespace rr {
namespace {

// A non-blocking pipe fills long before the data is out: the loop waits for
// the reader instead of failing with EAGAIN, and every byte arrives in order.
TEST(WriteAll, WaitsOnAFullNonBlockingPipeAndWritesEverything) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string data(1 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
  std::string got;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  });
  EXPECT_EQ(writeAll(ends[1], data.data(), data.size()), 0);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(got, data);
}

// Failures come back as the system's reason.
TEST(WriteAll, AnswersTheReasonOfAFailure) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(writeAll(full, "x", 1), ENOSPC);
  ::close(full);
  EXPECT_EQ(writeAll(-1, "x", 1), EBADF);
}

}  // namespace
}  // namespace rr
