/*
 * Plays one game through a Session whose Host ignores pictures and reports, and answers the exit
 * status: 2 when the session cannot open, otherwise what finish gives.
 */
#include "hosts/headless/host.h"

#include <ostream>

#include "run/host.h"
#include "sys/stop_signals.h"
#include "run/session.h"

namespace rr {
namespace {

class NoDisplay : public Host {
 public:
  void showPicture(const Raster&, std::uint64_t, double) override {}
  void reportHeld(std::string_view) override {}
  void runEnded() override {}
};

}  // namespace

int runHeadless(const RunOptions& options, const GameFunction& game, std::ostream& errors, RunObserver* observer) {
  NoDisplay host;
  Session session(options, host);
  if (!session.open(errors)) return 2;
  if (observer) session.addObserver(*observer);
  {
    // Signals are watched just while the game plays: the block ends the watch before finish runs.
    posix::SignalWatch signals([&](int signal) { session.endBySignal(signal); });
    session.play(game);
  }
  return session.finish(errors);
}

}  // namespace rr
