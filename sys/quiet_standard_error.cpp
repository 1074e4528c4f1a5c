/*
 * Keeps a duplicate of standard error while /dev/null takes its place.
 */
#include "sys/quiet_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

namespace rr::posix {

QuietStandardError::QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // Without a saved duplicate nothing is redirected, as it could not be undone.
  if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

QuietStandardError::~QuietStandardError() { restore(); }

void QuietStandardError::restore() {
  if (saved_ < 0) return;
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  // Makes a second restore(), such as the destructor's, do nothing.
  saved_ = -1;
}

}  // namespace rr::posix
