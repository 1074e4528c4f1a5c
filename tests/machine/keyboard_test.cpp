#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "tests/key_printer.h"

namespace rr {
namespace {

TEST(Keyboard, PollsOldestFirstAndNeverWaits) {
  Keyboard keyboard;
  EXPECT_EQ(keyboard.poll(), "");
  keyboard.press(Key::character('4'));
  keyboard.press(Key::character('6'));
  keyboard.press(Key::scan(77));
  EXPECT_EQ(keyboard.poll(), "4");
  EXPECT_EQ(keyboard.poll(), "6");
  EXPECT_EQ(keyboard.poll(), std::string("\0\x4D", 2));  // right arrow: code 0, scan code 77
  EXPECT_EQ(keyboard.poll(), "");
}

TEST(Keyboard, FifteenKeysWaitAndMoreAreDropped) {
  Keyboard keyboard;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(keyboard.press(Key::character(static_cast<unsigned char>('a' + i))), i < 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.poll(), charKey(static_cast<unsigned char>('a' + i)));
  EXPECT_EQ(keyboard.poll(), "");
  // The break key never finds the keyboard full.
  for (int i = 0; i < 15; ++i) keyboard.press(Key::character('6'));
  EXPECT_TRUE(keyboard.press(Key::breakKey()));
  EXPECT_EQ(keyboard.poll(), "\x03");
}

// Every listener hears every press and every take, however many there are: a
// recorder added after the platform's own listener must not replace it.
TEST(Keyboard, ListenersHearWhatIsPressedAndWhatTheGameTook) {
  Keyboard keyboard;
  std::vector<Key> pressed, takenFirst, takenSecond;
  keyboard.addPressListener([&](const Key& key) { pressed.push_back(key); });
  keyboard.addTakeListener([&](const Key& key) { takenFirst.push_back(key); });
  keyboard.addTakeListener([&](const Key& key) { takenSecond.push_back(key); });

  keyboard.press(Key::character('6'));
  keyboard.press(Key::breakKey());
  EXPECT_EQ(keyboard.poll(), "\x03");  // the break comes before waiting keys
  EXPECT_FALSE(keyboard.takeBreak());
  EXPECT_EQ(keyboard.poll(), "6");
  keyboard.press(Key::breakKey());
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_TRUE(keyboard.takeBreak());  // a tone request took it
  EXPECT_EQ(keyboard.poll(), "");
  EXPECT_FALSE(keyboard.takeBreak());

  EXPECT_EQ(pressed, (std::vector<Key>{Key::character('6'), Key::breakKey(), Key::breakKey()}));
  const std::vector<Key> taken = {Key::breakTakenByPoll(), Key::character('6'), Key::breakTakenByTone()};
  EXPECT_EQ(takenFirst, taken);
  EXPECT_EQ(takenSecond, taken);
}

TEST(Key, KeysAndTheirTexts) {
  const struct {
    Key key;
    std::string text;
  } cases[] = {
      {Key::character('4'), "4"},
      {Key::character(1), "\x01"},
      {Key::character(255), "\xff"},
      {Key::scan(77), std::string("\0\x4D", 2)},
      {Key::scan(255), std::string("\0\xff", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.key.text(), c.text) << keyCodes(c.text);
    EXPECT_FALSE(c.key.isBreak()) << keyCodes(c.text);
  }
  for (const Key key : {Key::breakKey(), Key::breakTakenByPoll(), Key::breakTakenByTone()}) {
    EXPECT_TRUE(key.isBreak());
    EXPECT_EQ(key.text(), "");
  }
  EXPECT_NE(Key::breakKey(), Key::breakTakenByPoll());
  EXPECT_NE(Key::character(3), Key::breakTakenByPoll());  // Ctrl+C typed as a text is no break
  EXPECT_FALSE(Key::scan(59).isBreak());
}

TEST(Keyboard, TraceShowsCharacterCodes) {
  EXPECT_EQ(keyCodes("4"), "52");
  EXPECT_EQ(keyCodes(scanKey(77)), "0,77");
  EXPECT_EQ(keyCodes(charKey(3)), "3");
}

}  // namespace
}  // namespace rr
