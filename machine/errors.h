#pragma once
// How a service call that the game misused stops the program. A failing
// service throws; the program runner catches it and prints the report on the
// screen, so a fatal error never returns to the game.
#include <cstdint>
#include <string>

namespace rr {

enum class ErrorCode : int { illegalFunctionCall = 5, overflow = 6 };

const char* errorMessage(ErrorCode code);

// The pair printed after " at address ": one fixed pair per failing call.
struct Location {
  std::uint16_t segment;
  std::uint16_t offset;
};

namespace site {
inline constexpr Location putXor{0x0C4A, 0x1B3E};
inline constexpr Location capture{0x0C4A, 0x1A72};
inline constexpr Location moveCursor{0x0C4A, 0x0F16};
inline constexpr Location toneFrequency{0x0C4A, 0x2204};
inline constexpr Location toneDuration{0x0C4A, 0x2231};
inline constexpr Location roundToInt{0x0C4A, 0x0438};
}  // namespace site

struct ServiceError {
  ErrorCode code;
  Location where;
};

[[noreturn]] void fail(ErrorCode code, Location where);

// "4 upper-case hex digits, a colon, 4 upper-case hex digits".
std::string formatLocation(Location where);

// Thrown by a tone request that finds the break flag set.
struct BreakRequested {};

// Thrown by a host's clock when the run must end from outside the game:
// the headless time limit or key script ran out, or the window was closed.
struct RunStopped {
  enum class Why { timeLimit, noKeysLeft, closed } why;
};

}  // namespace rr
