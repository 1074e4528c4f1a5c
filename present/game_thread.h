#pragma once
// The game on a thread of its own: the one place where a host's game thread
// starts and stops, for the window, the terminal and the libretro core. The
// thread belongs to its owner's run: it starts with the first job and ends,
// joined, when its owner lets it go, after the last job has finished (a
// session that was closed ends its job). A core plays many jobs one after
// another on it (a save state played again), since starting a thread for
// each costs more than a short replay.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rr {

class GameThread {
 public:
  GameThread() = default;
  ~GameThread();  // waits for the job, then ends the thread
  GameThread(const GameThread&) = delete;
  GameThread& operator=(const GameThread&) = delete;

  // Runs `job` on the thread; the job before it must have finished.
  void start(std::function<void()> job);
  // Waits until the job has finished.
  void finish();
  // A job has been started (from the thread that starts them).
  bool started() const { return thread_.joinable(); }

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace rr
