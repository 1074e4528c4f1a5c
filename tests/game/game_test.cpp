/*
 * Checks the game's pictures, course, jump, riding loop, endings and long random play by running
 * its steps and reading back pixels, game state and the trace of machine calls. The short tests
 * build a Course, which resets the shared gameState, draws the screen and empties the trace; they
 * then set the fields they need and run one step or a chain of steps. State must therefore be set
 * after the Course is built, or it is lost. The last test instead plays whole programs from
 * scripted keys and checks the state as each step comes up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/steps.h"
#include "tests/game/course_fixture.h"
#include "tests/test_support.h"

namespace rr {
namespace {

using test::Course;
using test::Machine;

// The grids the three pictures must hold, cell for cell.
const std::vector<std::string> kBus = {
    "00000000000000000000", "00000000000000000000", "00000000000000000000", "00000001000000100000",
    "00000022222222220000", "00000020000000020000", "00000020000000020000", "00000020000000020000",
    "00000022222222220000", "00000020000000020000", "00000020222222020000", "00000022000000220000",
    "00000020333333020000", "00000020333333020000", "00000020000000020000", "00000022222222220000",
    "00000003300003300000", "00000003300003300000", "00000003300003300000", "00000003300003300000"};
// Riding pose for speeds below 20: 19 columns by 20 rows, which the trace shows as "19x20". Each
// digit is a colour from 0 to 3.
const std::vector<std::string> kPose1 = {
    "0000000000000000000", "0000000000000000000", "0002222000000000000", "0002220000000000000",
    "0002222200000000000", "0002222200000000000", "0000220000000000000", "0001111100000000000",
    "0001111110000000000", "0001111022220000000", "0001111000020000000", "0001111033320000000",
    "0033111333332000000", "0030111333332000000", "0033311133300200000", "0003001100300230000",
    "0033301113000333000", "0333333330003333300", "0033300000000333000", "0003000000000030000"};
// Pose for speeds from 20 up and for flight at any speed: 20 columns by 21 rows. The differing
// sizes let the trace tell the poses apart, and set both apart from the 20x20 bus.
const std::vector<std::string> kPose2 = {
    "00000000000000000000", "00000000000000000000", "00000000000000000000", "00000000000000000000",
    "02200000000000000000", "22000000000000000000", "22220000000000030000", "22220022222222333000",
    "02200200333303333300", "01111003333300333000", "00111103333300030000", "00111113333300000000",
    "00111133333300000000", "00011133333300000000", "00003333333000000000", "00033333330000000000",
    "00003030000000000000", "00000333000000000000", "00003333300000000000", "00000333000000000000",
    "00000030000000000000"};

// Turns a put image into rows of colour digits. Four header bytes hold twice the width, then the
// height, low byte first; the pixels follow at two bits each, leftmost in the high bits.
std::vector<std::string> decode(std::span<const std::uint8_t> image) {
  const int width = (image[0] | image[1] << 8) / 2, height = image[2] | image[3] << 8;
  // Rows are padded to whole bytes: a width of 19 needs 38 bits, and (38 + 7) / 8 gives 5 bytes,
  // the same as a width of 20.
  const int rowBytes = (2 * width + 7) / 8;
  std::vector<std::string> rows;
  for (int r = 0; r < height; ++r) {
    std::string row;
    // Column 5, for example, is in byte 5 / 4 = 1 of its row, shifted down by 6 - 2 * 1 = 4 bits.
    for (int c = 0; c < width; ++c) row += static_cast<char>('0' + ((image[4 + r * rowBytes + c / 4] >> (6 - 2 * (c % 4))) & 3));
    rows.push_back(row);
  }
  return rows;
}

TEST(Pictures, DrawingGivesTheThreeGridsAndLeavesTheScreenBlank) {
  Course course;
  EXPECT_EQ(decode(pictures.busImage), kBus);
  EXPECT_EQ(decode(pictures.riderImage1), kPose1);
  EXPECT_EQ(decode(pictures.riderImage2), kPose2);
  // The Course above has roads and a bus on its screen, so blankness needs a machine where only
  // the pictures were built.
  Machine fresh;
  fresh.platform.screen.setGraphicsMode();
  buildPictures(fresh.platform);
  for (std::uint8_t pixel : fresh.platform.screen.raster()) ASSERT_EQ(pixel, 0);
}

TEST(Course, RoadsRampAndFirstBus) {
  Course course;
  Screen& s = course.platform.screen;
  for (int row : {31, 111, 191}) {
    EXPECT_EQ(s.pointColour(0, row), 0);
    EXPECT_EQ(s.pointColour(1, row), 1);
    EXPECT_EQ(s.pointColour(319, row), 1);
  }
  // These are the rows just above the three roads, where the wheels are probed. Only the ramp's
  // foot at 80 and its post at 100 may show there; any other pixel could crash a rider on open
  // road.
  std::vector<std::pair<int, int>> probeRows;
  for (int row : {30, 110, 190})
    for (int x = 0; x < 320; ++x)
      if (s.pointColour(x, row) != 0) probeRows.push_back({x, row});
  EXPECT_EQ(probeRows, (std::vector<std::pair<int, int>>{{80, 190}, {100, 190}}));
  EXPECT_EQ(s.pointColour(81, 189), 1);
  // The ramp is an outline: rising one row per column from 80,190, its slope is at row 186 by
  // column 84, so row 188 there is the empty space beneath.
  EXPECT_EQ(s.pointColour(84, 188), 0);
  EXPECT_EQ(s.pointColour(100, 176), 1);  // on the post, not on the slope
  // Finds the box around the first bus. The scan starts at 101 to miss the post and stops at row
  // 190 to miss the road. The bus is put at 100,170 and its grid is filled from column 6 to 15 and
  // row 3 to 19, hence 106 to 115 and 173 to 189.
  int left = 320, right = 0, top = 200, bottom = 0;
  for (int y = 150; y < 191; ++y)
    for (int x = 101; x < 320; ++x)
      if (s.pointColour(x, y) > 0) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_EQ(std::vector<int>({left, right, top, bottom}), std::vector<int>({106, 115, 173, 189}));
  EXPECT_EQ(gameState.x, 10);
  EXPECT_EQ(gameState.y, 10);
}

// One jump: the buses already cleared, the take-off x and speed, the places where the rider is
// drawn, and whether he lands. With `jumps` cleared, jumps + 1 buses stand on the course.
struct Flight {
  int jumps, x, speed;
  std::vector<std::string> positions;
  bool lands;
};

TEST(Jump, FlightsAndLandings) {
  // The second and third rows fly the same path from 61 at speed 20, yet it crashes with one bus
  // and lands with six. The sixth bus is put at 200 and is 20 wide, so a last position of 221 is
  // just beyond it.
  const Flight flights[] = {
      {0, 61, 10, {"61,170", "71,160", "81,150", "91,140", "101,130", "121,120", "131,120", "141,130", "151,140", "161,150", "171,160", "181,170"}, true},
      {0, 61, 20, {"61,170", "81,150", "101,130", "141,110", "161,110", "181,130", "201,150", "221,170"}, false},
      {5, 61, 20, {"61,170", "81,150", "101,130", "141,110", "161,110", "181,130", "201,150", "221,170"}, true},
      {0, 60, 15, {"60,170", "75,155", "90,140", "120,125", "135,125", "150,130", "165,145", "180,160"}, false},
      {8, 64, 9, {"64,170", "73,161", "82,152", "91,143", "100,134", "118,125", "127,125", "136,130", "145,139", "154,148", "163,157", "172,166"}, true},
      {8, 74, 37, {"74,170", "111,133", "185,96", "222,96", "259,130", "296,167"}, false},
      {0, 81, 40, {"81,170", "121,130", "201,90", "241,90", "281,130"}, false},  // caught by the right edge
  };
  for (const Flight& f : flights) {
    Course course(f.jumps);
    gameState.x = static_cast<float>(f.x);
    gameState.y = 170;
    gameState.speed = static_cast<float>(f.speed);
    const Step next = course.runUntil(Step::takeOffOrCrash, {Step::drawRiderAndReadThrottle, Step::showCrash});
    std::vector<std::string> expected;
    // Flight uses the larger pose even at speeds 9 and 10, where riding would draw 19x20.
    for (const std::string& p : f.positions) expected.push_back(p + " 20x21");
    EXPECT_EQ(course.riderPositions(), expected) << f.x << " at speed " << f.speed;
    EXPECT_EQ(next, f.lands ? Step::drawRiderAndReadThrottle : Step::showCrash);
    EXPECT_EQ(gameState.jumps, f.lands ? f.jumps + 1 : f.jumps);  // a crash never changes jumps
    EXPECT_EQ(gameState.crashed, f.lands ? 0 : 1);
    if (f.lands) {
      // Landing sets the rider to road height whatever the last drawn row was: the flight at speed
      // 9 is last drawn at 166 and still ends at 170.
      EXPECT_EQ(gameState.y, 170);
    }
  }
}

TEST(Jump, SpeedOneIsCaughtAtTheBusTopBeforeBeingDrawnThere) {
  Course course;
  gameState.x = 60;
  gameState.y = 170;
  gameState.speed = 1;
  EXPECT_EQ(course.runUntil(Step::takeOffOrCrash, {Step::drawRiderAndReadThrottle, Step::showCrash}), Step::showCrash);
  EXPECT_EQ(course.riderPositions().back(), "127,153 20x21");
  const std::string last = course.lines().back();
  // The probe is 20 left of and 20 below the rider's new place: 128 - 20 = 108 and 154 + 20 = 174.
  // That is column 8, row 4 of the bus picture, colour 2. The probe being the last trace line
  // shows that nothing was drawn at 128,154.
  EXPECT_EQ(last.substr(last.find(' ') + 1), "pointColour 108 174 2");
  EXPECT_EQ(gameState.x, 128);
  EXPECT_EQ(gameState.y, 154);
}

// The step adds the speed before it probes, so starting at x - 4 with speed 4 tests position x
// itself. The range reaches past both ends of the take-off zone, 60 to 99.
TEST(RidingLoop, WheelProbesAndTakeOffZone) {
  for (int x = 56; x <= 104; ++x) {
    Course course;
    gameState.x = static_cast<float>(x - 4);
    gameState.y = 170;
    gameState.speed = 4;
    const Step next = moveRider(course.platform);
    // Wheels are probed 7 and 15 columns into the rider, and must miss the ramp's pixels at 80 and
    // 100: 65 + 15 and 73 + 7 give 80, 85 + 15 and 93 + 7 give 100.
    const bool onRamp = x == 65 || x == 73 || x == 85 || x == 93;
    const bool inZone = x >= 60 && x < 100;
    EXPECT_EQ(next, onRamp || inZone ? Step::takeOffOrCrash : Step::drawRiderAndReadThrottle) << x;
    EXPECT_EQ(gameState.crashed, onRamp ? 1 : 0) << x;
  }
}

// Roads are 80 rows apart, so leaving one forward adds 80 to y. From the third, 170 + 80 = 250 is
// below the screen's last road and the course starts over.
TEST(RidingLoop, LaneChangesAndFallOff) {
  const struct {
    float x, y, speed;
    float nextX, nextY;
    Step next;
  } cases[] = {
      {295, 10, 5, 1, 90, Step::drawRiderAndReadThrottle},   // forward: x = 1, not the overshoot
      {1, 90, 0, 300, 10, Step::drawRiderAndReadThrottle},   // backward at speed 0
      {300, 10, 0, 1, 90, Step::drawRiderAndReadThrottle},   // and forward again
      {299, 170, 5, 1, 250, Step::startOverAfterFall},
  };
  for (const auto& c : cases) {
    Course course;
    gameState.x = c.x;
    gameState.y = c.y;
    gameState.speed = c.speed;
    EXPECT_EQ(moveRider(course.platform), c.next);
    EXPECT_EQ(gameState.x, c.nextX);
    EXPECT_EQ(gameState.y, c.nextY);
  }
}

TEST(RidingLoop, ThrottleKeysAndPose) {
  const struct {
    std::optional<Key> key;
    float speed, pitch;
    float nextSpeed, nextPitch;
    const char* size;
  } cases[] = {
      {Key::character('4'), 0, 40, 0, 40, "19x20"},  // clamped back from -1 and 38
      {Key::character('6'), 19, 78, 20, 80, "19x20"},  // the pose is not chosen again this frame
      {Key::character('6'), 20, 80, 21, 82, "20x21"},
      {Key::character('4'), 5, 50, 4, 48, "19x20"},
      {Key::scan(77), 5, 50, 5, 50, "19x20"},  // a two-character key changes nothing
      {std::nullopt, 5, 50, 5, 50, "19x20"},
  };
  for (const auto& c : cases) {
    Course course;
    gameState.speed = c.speed;
    gameState.pitch = c.pitch;
    if (c.key) course.platform.keyboard.press(*c.key);
    EXPECT_EQ(drawRiderAndReadThrottle(course.platform), Step::moveRider);
    EXPECT_EQ(gameState.speed, c.nextSpeed);
    EXPECT_EQ(gameState.pitch, c.nextPitch);
    const auto lines = course.lines();
    EXPECT_EQ(course.riderPositions(), std::vector<std::string>{"10,10 " + std::string(c.size)});
    // The pitch tone starts at 48 and lasts 16 units, so the next one is at 64. It already carries
    // the new pitch, which means the key is read before the tone is played.
    EXPECT_EQ(lines.back(), "64 tone 32767 32");
    EXPECT_EQ(lines[lines.size() - 2], "48 tone " + std::to_string(static_cast<int>(c.nextPitch)) + " 16");
  }
}

TEST(Endings, CrashRebuildsTheSameBusRow) {
  for (int jumps : {0, 4}) {
    Course course(jumps);
    gameState.crashed = 1;
    gameState.speed = 12;
    gameState.pitch = 64;
    EXPECT_EQ(course.runUntil(Step::takeOffOrCrash, {Step::moveRider}), Step::moveRider);
    std::vector<std::string> buses;
    for (const std::string& line : course.lines())
      if (line.find("putXor") != std::string::npos) buses.push_back(line);
    std::vector<std::string> expected;
    // The pause comes first, so the puts are all at time 1000; with 4 jumps they are at 100, 120,
    // 140, 160 and 180. Comparing the whole list also shows that no rider is drawn on the way.
    for (int k = 0; k <= jumps; ++k) expected.push_back("1000 putXor " + std::to_string(100 + 20 * k) + " 170 20x20");
    EXPECT_EQ(buses, expected);
    EXPECT_EQ(course.lines()[1], "0 printLine \"CRASH!!!!!!!!!!! \"");
    EXPECT_EQ(course.lines()[2], "1000 clear");
    // The counter ends one past its limit: 2000 counts of half a unit make the 1000 units seen in
    // the trace.
    EXPECT_EQ(gameState.crashPauseCount, 2001);
    EXPECT_EQ(gameState.redrawIndex, static_cast<float>(jumps));
    EXPECT_EQ(std::vector<float>({gameState.speed, gameState.pitch, gameState.crashed, gameState.x, gameState.y}),
              std::vector<float>({0, 40, 0, 10, 10}));
  }
}

TEST(Endings, WinTestAndWinSequence) {
  Course course(9);
  gameState.jumps = 8;
  EXPECT_EQ(testForWin(course.platform), Step::moveRider);
  gameState.jumps = 9;
  EXPECT_EQ(course.runUntil(Step::testForWin, {Step::end}), Step::end);
  EXPECT_EQ(gameState.winPauseCount, 5001);
  EXPECT_EQ(course.clock.now(), 2500);  // 5000 counts of half a unit
  EXPECT_FALSE(course.platform.screen.graphicsMode());
  // The game has gone back to text mode by now, so the message is read from the kept graphics
  // picture.
  EXPECT_EQ(test::textRow(course.platform.screen.lastGraphicsPicture(), 25), "YOU WON!!!!!!! CONGRADULATIONS!!");
}

// Long play with random keys: the game's invariants hold at every step and
// the stack does not grow with the length of play.
TEST(LongRun, RandomKeysKeepTheInvariants) {
  std::uintptr_t lowestStack = UINTPTR_MAX, highestStack = 0;
  long frames = 0, crashes = 0;
  for (unsigned seed = 1; frames < 100'000; ++seed) {
    // A fixed seed and plain remainders give the same keys on any platform, so a failing run can
    // be repeated.
    std::mt19937 random(seed);
    std::vector<ScriptedKey> script = test::keys({{0, "space"}, {0, "space"}});
    // '6' fills three of the seven places against one for '4', so speed tends to climb far enough
    // for jumps and crashes.
    const Key keys[] = {Key::character('6'), Key::character('6'), Key::character('6'), Key::character('4'),
                        Key::character('5'), Key::character('x'), Key::scan(0x48)};
    for (std::int64_t t = 0; t < 100'000LL * 96; t += 20 + random() % 150) script.push_back({t, keys[random() % 7]});
    Machine m(std::move(script), 100'000LL * 96);
    m.platform.setTrace(nullptr);
    const Outcome outcome = runProgram(m.platform, [&](Platform& p) {
      runGame(p, [&](Step step) {
        // The address of a local stands for the stack depth. If steps called one another instead
        // of returning the next one, the lowest and highest addresses would drift apart.
        const int marker = 0;
        lowestStack = std::min(lowestStack, reinterpret_cast<std::uintptr_t>(&marker));
        highestStack = std::max(highestStack, reinterpret_cast<std::uintptr_t>(&marker));
        const GameState& s = gameState;
        if (step == Step::moveRider) {
          ++frames;
          ASSERT_EQ(s.crashed, 0);
        }
        if (step == Step::showCrash) ++crashes;
        if (step == Step::drawRiderAndReadThrottle) {
          ASSERT_GE(s.x, 1);
          ASSERT_LE(s.x, 300);
          // The 250 of a fall must never reach the drawing step.
          ASSERT_TRUE(s.y == 10 || s.y == 90 || s.y == 170) << s.y;
        }
        if (step != Step::showTitles) {
          // Speed and pitch must change together: 0 goes with 40, 20 with 80. The titles step is
          // left out of this check.
          ASSERT_EQ(s.pitch, 40 + 2 * s.speed);
        }
        ASSERT_GE(s.jumps, 0);
        ASSERT_LE(s.jumps, 9);
      });
    });
    EXPECT_TRUE(outcome.kind == Outcome::Kind::win || outcome.kind == Outcome::Kind::stopped);
  }
  // Guards the test itself: without enough crashes, the invariants would hardly have been tried on
  // the crash path.
  EXPECT_GT(crashes, 100);
  EXPECT_EQ(lowestStack, highestStack);  // every step runs at the same depth
}

}  // namespace
}  // namespace rr
