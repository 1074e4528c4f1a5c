#pragma once
// A host of the test's own for the run layer's tests: a pacer on simulated
// time whose sleeps run the host's scripted input (keys, breaks, closing) at
// its times, on the game's thread, so every case is exact.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/errors.h"
#include "run/session.h"

namespace rr::test {

// What the host does at a moment of the wall clock, in seconds.
struct HostCall {
  double seconds;
  std::function<void(Session&)> act;
};

// The host's keys go through the player's controls, as in every host.
inline HostCall key(double seconds, char c) {
  return {seconds, [c](Session& s) { s.controls().typed(Key::character(static_cast<unsigned char>(c))); }};
}
inline HostCall pressBreak(double seconds) {
  return {seconds, [](Session& s) { s.controls().typed(Key::breakKey()); }};
}

class SimulatedPacer : public Pacer {
 public:
  double wallUnits() override { return wall_; }
  bool sleepFor(double seconds) override {
    if (!pending_) {
      double until = wall_ + seconds / kUnitSeconds;
      if (next_ < actions_.size()) until = std::min(until, actions_[next_].seconds / kUnitSeconds);
      wall_ = until;
      // Everything due runs now; an idle host that has nothing left to do
      // closes the run, so a case never hangs.
      while (next_ < actions_.size() && actions_[next_].seconds / kUnitSeconds <= wall_) actions_[next_++].act(*session_);
      if (next_ >= actions_.size() && wall_ > kGiveUpUnits) session_->close();
    }
    const bool woken = pending_;
    pending_ = false;
    return woken;
  }
  void wake() override { pending_ = true; }

  static constexpr double kGiveUpUnits = 1e6;
  std::vector<HostCall> actions_;
  std::size_t next_ = 0;
  Session* session_ = nullptr;
  double wall_ = 0;
  bool pending_ = false;
};

class TestHost : public Host {
 public:
  explicit TestHost(bool realTime) : realTime_(realTime) {}
  void showPicture(const Raster&, std::uint64_t generation, double) override { generations.push_back(generation); }
  Pacer* pacer() override { return realTime_ ? &pacer_ : nullptr; }
  void reportHeld(std::string_view hint) override {
    this->hint = hint;
    heldAt = pacer_.wall_;
  }
  void runEnded() override { endedAt = pacer_.wall_; }

  bool realTime_;
  SimulatedPacer pacer_;
  std::vector<std::uint64_t> generations;
  std::string hint;
  double heldAt = -1, endedAt = -1;
};

struct Played {
  int status = -1;
  Outcome outcome{Outcome::Kind::closed, {}, {}};
  std::string errors;
  std::vector<KeyText> polled;
  TestHost host{true};
};

// Plays `game` in a session with the host's actions and answers what came out.
inline void play(Played& run, const RunOptions& options, const std::vector<HostCall>& actions,
          const std::function<void(Platform&, std::vector<KeyText>&)>& game) {
  Session session(options, run.host);
  run.host.pacer_.actions_ = actions;
  run.host.pacer_.session_ = &session;
  std::ostringstream errors;
  ASSERT_TRUE(session.open(errors)) << errors.str();
  session.play([&](Platform& p) { game(p, run.polled); });
  run.status = session.finish(errors);
  run.outcome = session.outcome();
  run.errors = errors.str();
}

// The title wait: polls until `breaks` breaks came in as code 3, then the win.
inline auto titleWait(int breaks) {
  return [breaks](Platform& p, std::vector<KeyText>& polled) {
    p.screen.setGraphicsMode();
    for (int seen = 0; seen < breaks;) {
      p.clock.waitForInput();
      const KeyText key = p.keyboard.poll();
      if (key.empty()) continue;
      polled.push_back(key);
      if (key == "\x03") ++seen;
    }
    endProgram(p);
  };
}

}  // namespace rr::test
