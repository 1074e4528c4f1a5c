// Start-up: the graphics screen, the title screen and the instruction screen.
#include <string_view>

#include "game/game_state.h"
#include "game/steps.h"
#include "machine/numbers.h"
#include "machine/program.h"

namespace rr {
namespace {

constexpr std::string_view kTitle = "RAMP-RIDER";
constexpr std::string_view kCredit1 = "A motorbike jump over a row of buses";
constexpr std::string_view kCredit2 = "Keys 4 and 6 set the throttle";
constexpr std::string_view kNotice = "Each good landing adds one more bus";
// A centred line needs a column of at least 1.
static_assert(kCredit1.size() <= 39 && kCredit2.size() <= 39 && kNotice.size() <= 39);

constexpr std::string_view kPrompt = "Press any key ....";

// The column is 20 less half the length: 10 characters start at column 15, 36 at column 2. The
// text passes through keyText, which the key polls use too, so what was there before is lost.
void printCentred(Platform& p, int row, std::string_view text) {
  GameState& s = gameState;
  s.keyText = text;
  const float column = 20 - static_cast<float>(static_cast<std::int16_t>(s.keyText.size())) * 0.5f;
  p.screen.moveCursor(row, roundToInt(column));
  p.screen.printLine(s.keyText);
}

// Polls until a key comes; the key is consumed and does nothing else.
void waitForKey(Platform& p) {
  // An empty text means that no key has come. The poll is repeated after each wait, because the
  // end of a wait alone does not prove a key; the one found stays in keyText.
  GameState& s = gameState;
  s.keyText = p.keyboard.poll();
  while (s.keyText.empty()) {
    p.clock.waitForInput();
    s.keyText = p.keyboard.poll();
  }
}

}  // namespace

// Shows two screens, each held until a key comes, and hands over with the screen cleared. The
// pitch starts at 40, the floor that drawRiderAndReadThrottle keeps.
Step showTitles(Platform& p) {
  gameState.pitch = 40;
  Screen& screen = p.screen;
  screen.setGraphicsMode();
  screen.hideKeyLine();
  screen.clear();
  printCentred(p, 2, kTitle);
  printCentred(p, 3, kCredit1);
  printCentred(p, 5, kCredit2);
  printCentred(p, 8, kNotice);
  screen.moveCursor(24, 1);
  screen.printText(kPrompt);
  waitForKey(p);

  screen.clear();
  for (std::string_view line : {"Keys for use are :", "", "4 = decrease throttle 1 notch",
                                "6 = increase throttle 1 notch", "", "There are 9 buses.", "",
                                "good luck!"})
    screen.printLine(line);
  screen.moveCursor(25, 1);
  screen.printText(kPrompt);
  waitForKey(p);
  screen.clear();
  return Step::buildPictures;
}

}  // namespace rr
