#pragma once
// The keyboard: keys wait oldest first (15 at most), a poll never waits, and
// the break key sets a flag that the next poll or tone request takes. Hosts
// press keys from any thread.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "machine/key.h"

namespace rr {

class Trace;

// Shorthands for the key texts tests and tables spell out.
inline KeyText charKey(unsigned char code) { return Key::character(code).text(); }
inline KeyText scanKey(unsigned char scanCode) { return Key::scan(scanCode).text(); }

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Host side. A key text that finds 15 waiting is dropped; the break key
  // sets the break flag. Answers whether the key was kept.
  bool press(const Key& key);

  // Game side: the oldest key's text, code 3 after a break, or "".
  KeyText poll();
  // Speaker side: takes the break flag (answers whether it was set).
  bool takeBreak();
  bool keyWaiting() const;
  // The break flag is set (a wait on the clock ends for it, not for a key).
  bool breakWaiting() const;

  void setTrace(Trace* trace) { trace_ = trace; }

  // Listeners are added before the first key arrives and stay for the
  // keyboard's life; each one is told, in the order they were added.
  // Told on the pressing thread after every press, kept or dropped (the
  // platform wakes the game's clock and silences the speaker on a break).
  using PressListener = std::function<void(const Key& pressed)>;
  void addPressListener(PressListener listener) { pressListeners_.push_back(std::move(listener)); }
  // Told on the game's thread of every key the game takes: a key text from a
  // poll, Key::breakTakenByPoll or Key::breakTakenByTone.
  using TakeListener = std::function<void(const Key& taken)>;
  void addTakeListener(TakeListener listener) { takeListeners_.push_back(std::move(listener)); }

 private:
  void taken(const Key& key);

  mutable std::mutex mutex_;
  std::deque<Key> keys_;
  bool breakFlag_ = false;
  Trace* trace_ = nullptr;
  std::vector<PressListener> pressListeners_;
  std::vector<TakeListener> takeListeners_;
};

// "52", "0,77": a key text's character codes as the trace shows them.
std::string keyCodes(const KeyText& key);

}  // namespace rr
