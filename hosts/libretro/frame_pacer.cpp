#include "hosts/libretro/frame_pacer.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "machine/clock.h"

namespace rr {

double FramePacer::wallUnits() { return static_cast<double>(wall_.load(std::memory_order_relaxed)) / kTicksPerUnit; }

void FramePacer::wake() {
  std::lock_guard lock(mutex_);
  // The game's own wakes (a scripted key it was given, a silenced speaker)
  // bring it nothing new: its next wait runs its full length, as on the
  // virtual clock, and a script plays here as it plays headless.
  if (std::this_thread::get_id() == game_) return;
  woken_ = true;
  changed_.notify_all();
}

bool FramePacer::sleepFor(double seconds) {
  std::unique_lock lock(mutex_);
  game_ = std::this_thread::get_id();
  // A wait asks for whole units; rounding up never lets it end short of them.
  const auto ticks = static_cast<std::int64_t>(std::ceil(seconds / kUnitSeconds * kTicksPerUnit));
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
    stopping_at_limit_();
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopping_ || woken_ || limit_ > wall_; });
    waiting_ = false;
  }
}

void FramePacer::schedule(std::uint64_t frame, const Key& key) {
  std::lock_guard lock(mutex_);
  due_.push_back({static_cast<std::int64_t>(frame) * kTicksPerFrame, key});
}

void FramePacer::runTo(std::uint64_t frame) {
  std::unique_lock lock(mutex_);
  limit_ = static_cast<std::int64_t>(frame) * kTicksPerFrame;
  changed_.notify_all();
  changed_.wait(lock, [&] { return ended_ || (waiting_ && wall_ == limit_); });
}

void FramePacer::restart() {
  std::lock_guard lock(mutex_);
  wall_ = 0;
  limit_ = 0;
  due_.clear();
  waiting_ = false;  // the wait at the old limit ends with the run
}

void FramePacer::ended() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

void FramePacer::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
}

}  // namespace rr
