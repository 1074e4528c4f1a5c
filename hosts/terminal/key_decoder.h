#pragma once
// Turns the bytes a terminal sends in raw mode into keys (Ctrl+C is the break).
// Escape sequences may arrive cut across reads; the decoder keeps the part it
// has and waits for the rest, and the host ends that wait after a short time
// (a lone ESC is then the Esc key). Anything it does not know is dropped
// without eating the key that follows it.
#include <string>
#include <string_view>
#include <vector>

#include "machine/key.h"

namespace rr {

class KeyDecoder {
 public:
  // How long the host waits for the rest of a sequence before calling expire().
  static constexpr int kSequenceTimeoutMs = 50;

  // Decodes the bytes read; the keys they complete are appended to `out`.
  void feed(std::string_view bytes, std::vector<Key>& out);
  // A sequence has begun and not ended yet.
  bool pending() const;
  // The rest did not come: a lone ESC becomes the Esc key, a cut-off
  // sequence is dropped.
  void expire(std::vector<Key>& out);

 private:
  enum class State { ground, escape, csi, csiBracket, ss3, utf8 };
  void ground(unsigned char byte, std::vector<Key>& out);
  void step(unsigned char byte, std::vector<Key>& out);
  void endCsi(unsigned char final, std::vector<Key>& out);
  void endSs3(unsigned char final, std::vector<Key>& out);
  void startSequence(State state);

  static constexpr std::size_t kMaxParameters = 16;
  State state_ = State::ground;
  std::string parameters_;
  bool odd_ = false;  // too long, private or with intermediates: not a key
  int utf8Left_ = 0;
};

}  // namespace rr
