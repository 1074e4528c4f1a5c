#pragma once
// The thread the core's games run on, one after another. A save state loads
// by playing a game again on a fresh machine, and starting a thread for each
// costs more than the replay itself.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rr {

class GameThread {
 public:
  GameThread();
  ~GameThread();  // after the last job has finished
  GameThread(const GameThread&) = delete;
  GameThread& operator=(const GameThread&) = delete;

  // Runs `job` on the thread; the job before it must have finished.
  void start(std::function<void()> job);
  // Waits until the job has finished.
  void finish();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace rr
