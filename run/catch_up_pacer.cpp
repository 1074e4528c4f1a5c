#include "run/catch_up_pacer.h"

#include <cmath>
#include <thread>
#include <vector>

#include "machine/clock.h"

namespace rr {

double CatchUpPacer::wallUnits() { return static_cast<double>(wall_.load(std::memory_order_relaxed)) / kTicksPerUnit; }

void CatchUpPacer::wake() {
  std::lock_guard lock(mutex_);
  // The game's own wakes (a scripted key it was given, a silenced speaker)
  // bring it nothing new: its next wait runs its full length, as on the
  // virtual clock, and a script plays here as it plays headless.
  if (std::this_thread::get_id() == game_) return;
  woken_ = true;
  changed_.notify_all();
}

bool CatchUpPacer::sleepFor(double seconds) {
  std::unique_lock lock(mutex_);
  game_ = std::this_thread::get_id();
  // A wait asks for whole units, so its end is a whole tick: the nearest when
  // the seconds' rounding lies within a hair of one (so the wall lands on the
  // deadline exactly, never a tick past a limit it may reach), else the next
  // (never short of the deadline).
  const double exact = seconds / kUnitSeconds * kTicksPerUnit;
  const double nearest = std::round(exact);
  const auto ticks = static_cast<std::int64_t>(std::abs(exact - nearest) < 1e-3 ? nearest : std::ceil(exact));
  const std::int64_t target = wall_.load() + std::max<std::int64_t>(ticks, 0);
  for (;;) {
    if (stopping_ || woken_) {
      woken_ = false;
      return true;
    }
    if (wall_ >= target) return false;
    if (!due_.empty() && due_.front().at <= wall_) {
      std::vector<Key> keys;
      for (; !due_.empty() && due_.front().at <= wall_; due_.pop_front()) keys.push_back(due_.front().key);
      lock.unlock();
      for (const Key& key : keys) press_(key);
      lock.lock();
      woken_ = false;
      return true;  // keys end any wait
    }
    std::int64_t next = std::min(target, limit_);
    if (!due_.empty()) next = std::min(next, due_.front().at);
    if (next > wall_) {
      wall_ = next;
      continue;
    }
    if (atLimit_) atLimit_();
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopping_ || woken_ || limit_ > wall_; });
    waiting_ = false;
  }
}

void CatchUpPacer::schedule(std::int64_t tick, const Key& key) {
  std::lock_guard lock(mutex_);
  due_.push_back({tick, key});
}

void CatchUpPacer::setLimit(std::int64_t tick) {
  std::lock_guard lock(mutex_);
  limit_ = tick;
  changed_.notify_all();
}

void CatchUpPacer::runTo(std::int64_t tick) {
  setLimit(tick);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ended_ || (waiting_ && wall_ == limit_); });
}

void CatchUpPacer::restart() {
  std::lock_guard lock(mutex_);
  wall_ = 0;
  limit_ = 0;
  due_.clear();
  waiting_ = false;  // the wait at the old limit ends with the run
}

void CatchUpPacer::ended() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

void CatchUpPacer::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
}

}  // namespace rr
