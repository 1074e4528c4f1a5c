#pragma once
// Keys in test failures: "key 0,77", "break", "break taken by a poll".
#include <ostream>

#include "machine/keyboard.h"

namespace rr {

inline void PrintTo(const Key& key, std::ostream* out) {
  switch (key.kind()) {
    case Key::Kind::text: *out << "key " << keyCodes(key.text()); break;
    case Key::Kind::breakKey: *out << "break"; break;
    case Key::Kind::breakTakenByPoll: *out << "break taken by a poll"; break;
    case Key::Kind::breakTakenByTone: *out << "break taken by a tone request"; break;
  }
}

}  // namespace rr
