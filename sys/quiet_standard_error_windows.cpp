// Windows' video and sound drivers write nothing to standard error: there is
// nothing to quiet.
#include "sys/quiet_standard_error.h"

namespace rr::posix {

QuietStandardError::QuietStandardError() : saved_(-1) {}
QuietStandardError::~QuietStandardError() = default;
void QuietStandardError::restore() {}

}  // namespace rr::posix
