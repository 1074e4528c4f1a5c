/*
 * Runs jobs one at a time on a thread made at the first start(), with job_, busy_ and quit_
 * guarded by one mutex and announced through one condition variable.
 */
#include "present/game_thread.h"

namespace rr {

void GameThread::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || job_; });
    if (!job_) return;
    auto job = std::move(job_);
    job_ = nullptr;
    // The job runs unlocked, so finish() can wait meanwhile; busy_ stays true until it returns.
    lock.unlock();
    job();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

GameThread::~GameThread() {
  if (!thread_.joinable()) return;
  finish();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    changed_.notify_all();
  }
  thread_.join();
}

void GameThread::start(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  job_ = std::move(job);
  busy_ = true;
  changed_.notify_all();
}

void GameThread::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

}  // namespace rr
