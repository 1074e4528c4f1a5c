#pragma once
// The keyboard: keys wait oldest first (15 at most), a poll never waits, and
// the break key sets a flag that the next poll or tone request takes. Hosts
// press keys from any thread.
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace rr {

class Trace;

// A key text: one character code, or code 0 followed by a PC scan code.
using KeyText = std::string;

inline KeyText charKey(unsigned char code) { return KeyText(1, static_cast<char>(code)); }
inline KeyText scanKey(unsigned char scanCode) {
  return KeyText{'\0', static_cast<char>(scanCode)};
}

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Host side. A key that finds 15 waiting is dropped; answers whether it was kept.
  bool press(const KeyText& key);
  // The break key: sets the break flag and runs the break listener (which
  // silences the speaker).
  void pressBreak();

  // Game side: the oldest key, the code-3 text after a break, or "".
  KeyText poll();
  // Speaker side: takes the break flag (answers whether it was set).
  bool takeBreak();
  bool keyWaiting() const;

  void setTrace(Trace* trace) { trace_ = trace; }
  // Told, on the game's thread, of every key the game takes: a polled key,
  // or the break flag taken by a poll or a tone request (fromBreak).
  void setTakeListener(std::function<void(const KeyText& key, bool fromBreak)> listener) {
    takeListener_ = std::move(listener);
  }
  // Called after every press and break (e.g. to wake the game's clock).
  void setListeners(std::function<void()> onInput, std::function<void()> onBreak);

 private:
  mutable std::mutex mutex_;
  std::deque<KeyText> keys_;
  bool breakFlag_ = false;
  Trace* trace_ = nullptr;
  std::function<void(const KeyText&, bool)> takeListener_;
  std::function<void()> onInput_;
  std::function<void()> onBreak_;
};

// "52", "0,77": a key text's character codes as the trace shows them.
std::string keyCodes(const KeyText& key);

}  // namespace rr
