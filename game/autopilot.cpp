#include "game/autopilot.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "game/game_state.h"
#include "game/steps.h"
#include "machine/errors.h"
#include "machine/program.h"
#include "machine/virtual_clock.h"

namespace rr {
namespace {

// A rider faster than the take-off zone is wide (40) can ride past it, so no
// setting above that is worth trying.
constexpr int kFastestSetting = 40;
// An attempt at the slowest setting takes about 1300 steps.
constexpr int kStepsAnAttemptMayTake = 20'000;

// The whole screen as one picture, for a put with XOR onto a cleared screen.
std::vector<std::uint8_t> wholeScreenPicture(const Raster& raster) {
  constexpr int rowBytes = kScreenWidth / 4;
  std::vector<std::uint8_t> picture(imageBytes(kScreenWidth, kScreenHeight));
  picture[0] = (2 * kScreenWidth) & 0xFF;
  picture[1] = (2 * kScreenWidth) >> 8;
  picture[2] = kScreenHeight & 0xFF;
  picture[3] = kScreenHeight >> 8;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      picture[4 + y * rowBytes + x / 4] |= static_cast<std::uint8_t>(raster[y * kScreenWidth + x] << (6 - 2 * (x % 4)));
  return picture;
}

// A machine of its own for trying attempts: its own virtual clock that never
// stops the run, its own keyboard and speaker, no sound sink and no trace.
// Each attempt starts from a copy of the real screen, made with the screen's
// own operations. Nothing of the real machine is written.
class ScratchMachine {
 public:
  explicit ScratchMachine(const Screen& real)
      : real_(real), clock_({}, std::numeric_limits<std::int64_t>::max()), platform_(clock_) {}

  bool attemptLands(int targetSpeed, const GameState& start) {
    copyScreen();
    gameState = start;
    bool landed = false;
    try {
      Step step = Step::moveRider;
      for (int n = 0; n < kStepsAnAttemptMayTake; ++n) {
        if (step == Step::testForWin) {  // on to the next bus
          landed = gameState.jumps > start.jumps;
          break;
        }
        if (step == Step::showCrash || step == Step::end) break;
        if (step == Step::drawRiderAndReadThrottle) openThrottleTowards(static_cast<float>(targetSpeed), platform_);
        step = runStep(step, platform_);
      }
    } catch (const ServiceError&) {
    } catch (const RunStopped&) {
    } catch (const BreakRequested&) {
    }
    return landed;
  }

 private:
  // A riding frame and a flight leave the screen as they found it, so most
  // attempts need no new copy; one that moved on to the next bus does.
  void copyScreen() {
    Screen& screen = platform_.screen;
    if (copied_ && screen.raster() == real_.raster() && screen.graphicsMode() == real_.graphicsMode() &&
        screen.cursorRow() == real_.cursorRow() && screen.cursorColumn() == real_.cursorColumn())
      return;
    if (picture_.empty()) picture_ = wholeScreenPicture(real_.raster());
    if (real_.graphicsMode()) screen.setGraphicsMode(); else screen.setTextMode();
    screen.putXor(0, 0, picture_);
    const int row = real_.cursorRow(), column = real_.cursorColumn();
    if (row >= 1 && row <= kTextRows && column >= 1 && column <= kTextColumns) screen.moveCursor(row, column);
    copied_ = true;
  }

  const Screen& real_;  // only ever read
  VirtualClock clock_;
  Platform platform_;
  std::vector<std::uint8_t> picture_;
  bool copied_ = false;
};

// Keeps the game's record through a plan, whatever the trials do to it.
class RecordKept {
 public:
  RecordKept() : saved_(gameState) {}
  ~RecordKept() { gameState = saved_; }
  RecordKept(const RecordKept&) = delete;
  RecordKept& operator=(const RecordKept&) = delete;
  const GameState& saved() const { return saved_; }

 private:
  GameState saved_;
};

}  // namespace

void openThrottleTowards(float targetSpeed, Platform& platform) {
  if (gameState.speed < targetSpeed) platform.keyboard.press(Key::character('6'));
}

std::optional<int> planThrottle(const Platform& platform) {
  const RecordKept kept;
  ScratchMachine scratch(platform.screen);
  for (int speed = 1; speed <= kFastestSetting; ++speed)
    if (scratch.attemptLands(speed, kept.saved())) return speed;
  return std::nullopt;
}

void Autopilot::observe(Step step, Platform& platform) {
  if (step == Step::testForWin) {
    planned_ = false;  // a new attempt starts at (10, 10) with the throttle closed
  } else if (step == Step::moveRider && !planned_) {
    planned_ = true;
    // With no landing to be had the throttle stays closed.
    targetSpeed_ = planThrottle(platform).value_or(0);
  } else if (step == Step::drawRiderAndReadThrottle) {
    openThrottleTowards(static_cast<float>(targetSpeed_), platform);
  }
}

}  // namespace rr
