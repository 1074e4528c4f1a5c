#include "platform/real_clock.h"

#include "platform/errors.h"
#include "platform/keyboard.h"

namespace rr {

RealClock::RealClock() : origin_(Steady::now()) {}

double RealClock::now() {
  return std::chrono::duration<double>(Steady::now() - origin_).count() / kUnitSeconds;
}

void RealClock::checkClosed() const {
  if (closed_) throw RunStopped{RunStopped::Why::closed};
}

void RealClock::waitUntil(double deadline) {
  checkClosed();
  if (beforeWait_) beforeWait_();
  const auto until = origin_ + std::chrono::duration_cast<Steady::duration>(
                                   std::chrono::duration<double>(deadline * kUnitSeconds));
  std::unique_lock lock(mutex_);
  woken_.wait_until(lock, until, [this] { return pending_ || closed_; });
  pending_ = false;
  lock.unlock();
  checkClosed();
}

void RealClock::waitForInput() {
  checkClosed();
  if (beforeWait_) beforeWait_();
  std::unique_lock lock(mutex_);
  woken_.wait(lock, [this] { return pending_ || closed_ || (keyboard_ && keyboard_->keyWaiting()); });
  pending_ = false;
  lock.unlock();
  checkClosed();
}

void RealClock::wake() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  woken_.notify_all();
}

void RealClock::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  woken_.notify_all();
}

}  // namespace rr
