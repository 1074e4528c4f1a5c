/*
 * Checks the keyboard's queue through its text interface: keys go in with press, come out oldest
 * first with poll, and a break travels as a separate flag that overtakes them. An empty poll
 * result means that nothing was waiting.
 */
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace rr {
namespace {

TEST(Keyboard, PollsOldestFirstAndNeverWaits) {
  Keyboard keyboard;
  EXPECT_EQ(keyboard.poll(), "");
  keyboard.press("4");
  keyboard.press("6");
  keyboard.press(scanKey(77));
  EXPECT_EQ(keyboard.poll(), "4");
  EXPECT_EQ(keyboard.poll(), "6");
  EXPECT_EQ(keyboard.poll(), std::string("\0\x4D", 2));  // right arrow: code 0, scan code 77
  EXPECT_EQ(keyboard.poll(), "");
}

TEST(Keyboard, FifteenKeysWaitAndMoreAreDropped) {
  Keyboard keyboard;
  // Keys 'a' to 'o' are accepted and 'p' to 't' refused; press reports which through its result.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(keyboard.press(charKey(static_cast<unsigned char>('a' + i))), i < 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.poll(), charKey(static_cast<unsigned char>('a' + i)));
  EXPECT_EQ(keyboard.poll(), "");
}

TEST(Keyboard, BreakFlagGoesToWhicheverTakesItFirst) {
  Keyboard keyboard;
  int silenced = 0;
  keyboard.setListeners({}, [&] { ++silenced; });
  keyboard.press("6");
  keyboard.pressBreak();
  EXPECT_EQ(silenced, 1);
  EXPECT_EQ(keyboard.poll(), "\x03");  // the break comes before waiting keys
  EXPECT_FALSE(keyboard.takeBreak());
  EXPECT_EQ(keyboard.poll(), "6");

  keyboard.pressBreak();
  // A pending break counts as a waiting key even though the queue itself is empty.
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_TRUE(keyboard.takeBreak());  // a tone request took it
  EXPECT_EQ(keyboard.poll(), "");
}

TEST(Keyboard, TraceShowsCharacterCodes) {
  EXPECT_EQ(keyCodes("4"), "52");
  EXPECT_EQ(keyCodes(scanKey(77)), "0,77");
  EXPECT_EQ(keyCodes(charKey(3)), "3");
}

}  // namespace
}  // namespace rr
