/*
 * Turns error codes and locations into the text of the fatal report, and throws the error that
 * leads to it.
 */
#include "machine/errors.h"

#include <cstdio>

namespace rr {

const char* errorMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::illegalFunctionCall: return "Illegal function call";
    case ErrorCode::overflow: return "Overflow";
  }
  return "Unknown error";
}

void fail(ErrorCode code, Location where) { throw ServiceError{code, where}; }

std::string formatLocation(Location where) {
  // The text takes 9 characters and a terminating zero.
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", unsigned{where.segment}, unsigned{where.offset});
  return text;
}

}  // namespace rr
