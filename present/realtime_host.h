#pragma once
// What the window and the terminal hosts share: the game on a thread of its
// own, paced by the steady clock, its pictures and endings handed to the
// host's loop on the main thread.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "run/host.h"
#include "run/thread_pacer.h"

namespace rr {

// How long a host shows a line the controls said ("speed 2x", "at 1:20"):
// over the picture in the window, under it in the terminal.
inline constexpr std::uint64_t kSaidLineMs = 2500;

class RealtimeHost : public Host {
 public:
  Pacer* pacer() override { return &pacer_; }
  void showPicture(const Raster& raster, std::uint64_t generation, double gameTime) override;
  void reportHeld(std::string_view hint) override;
  void runEnded() override;

 protected:
  // Wakes the host's loop; called on the game's thread.
  virtual void wakeLoop() = 0;
  // Copies the latest picture into `out` if it is newer than the one there;
  // answers whether it did.
  bool latestPicture(Raster& out);
  bool reportIsHeld() const { return held_; }
  bool runIsOver() const { return ended_; }

 private:
  ThreadPacer pacer_;
  mutable std::mutex mutex_;
  Raster picture_{};
  std::uint64_t published_ = 0;  // 0: nothing yet
  std::uint64_t taken_ = 0;
  std::atomic<bool> held_{false};
  std::atomic<bool> ended_{false};
};

}  // namespace rr
