#pragma once
// What the window and the terminal hosts share: the game on its own thread
// against the wall clock, the trace with measured times, the screenshot at
// the end. The host keeps the main thread for its events and its display.
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files/key_recorder.h"
#include "platform/host_options.h"
#include "platform/program.h"
#include "platform/real_clock.h"
#include "platform/trace.h"

namespace rr {

class RealtimeSession {
 public:
  explicit RealtimeSession(const HostOptions& options);
  ~RealtimeSession();

  // Reads the replay script, starts the recording and opens the trace file;
  // answers an error text (empty on success). Call before start, so bad input
  // stops the program before anything shows or is written.
  std::string open();

  // Runs the game on its own thread; `finished` runs on that thread when the
  // game has ended (a host wakes its event loop there).
  void start(const GameFunction& game, std::function<void()> finished = {});
  // Ends the run from outside: every wait of the game throws from now on.
  void close() { clock_.close(); }
  // Joins the game thread and answers how the run ended; writes the trace's
  // end line, the screenshot and the recording, and says what failed on `errors`.
  Outcome finish(std::ostream& errors);

  Platform& platform() { return platform_; }
  RealClock& clock() { return clock_; }

  // A copy of the raster, taken on the game thread at the start of each wait
  // when it has changed (the display reads this, never the live raster).
  struct Picture {
    Raster pixels{};
    std::uint64_t generation = 0;
  };
  // Copies the latest picture if it is newer than `generation`; answers whether it did.
  bool latestPicture(Picture& out) const;
  // Called on the game thread after each new picture was published.
  void setPictureListener(std::function<void()> listener) { pictureListener_ = std::move(listener); }

 private:
  void publish();

  HostOptions options_;
  RealClock clock_;
  Platform platform_;
  std::ofstream traceFile_;
  std::unique_ptr<Trace> trace_;
  KeyRecorder recorder_;
  std::thread thread_;
  Outcome outcome_{Outcome::Kind::closed, {}, {}};
  bool finished_ = false;
  mutable std::mutex pictureMutex_;
  Picture picture_;
  std::function<void()> pictureListener_;
};

}  // namespace rr
