// Key events to the game's key texts, and the PC's repeat.
#include <gtest/gtest.h>

#include "platform/sdl/window_keys.h"
#include "platform/sdl/window_repeat.h"

namespace rr {
namespace {

// Checks how window events become what the game reads. A key going down gives a command for the
// window, a key text for the game or neither; printable characters come separately from text
// input, so that one press is not counted twice. The held key is repeated by KeyRepeat, which
// takes the time as an argument, so the tests need no real waiting.
struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  Uint16 mod;
  KeyCommand command;
  KeyText key;
};

// The modifiers decide between rows with the same key: Enter alone is character 13, with Alt it
// switches fullscreen. An empty key without a command means the press gives nothing here, as for
// the top-row 6, whose text event follows.
TEST(WindowKeys, KeyDownTable) {
  const KeyCase cases[] = {
      {"enter", SDLK_RETURN, KMOD_NONE, KeyCommand::none, charKey(13)},
      {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, KeyCommand::none, charKey(13)},
      {"esc", SDLK_ESCAPE, KMOD_NONE, KeyCommand::none, charKey(27)},
      {"tab", SDLK_TAB, KMOD_SHIFT, KeyCommand::none, charKey(9)},
      {"backspace", SDLK_BACKSPACE, KMOD_NONE, KeyCommand::none, charKey(8)},
      {"left", SDLK_LEFT, KMOD_NONE, KeyCommand::none, scanKey(75)},
      {"right", SDLK_RIGHT, KMOD_NUM, KeyCommand::none, scanKey(77)},
      {"up", SDLK_UP, KMOD_NONE, KeyCommand::none, scanKey(72)},
      {"down", SDLK_DOWN, KMOD_NONE, KeyCommand::none, scanKey(80)},
      {"home", SDLK_HOME, KMOD_NONE, KeyCommand::none, scanKey(71)},
      {"end", SDLK_END, KMOD_NONE, KeyCommand::none, scanKey(79)},
      {"pgup", SDLK_PAGEUP, KMOD_NONE, KeyCommand::none, scanKey(73)},
      {"pgdn", SDLK_PAGEDOWN, KMOD_NONE, KeyCommand::none, scanKey(81)},
      {"ins", SDLK_INSERT, KMOD_NONE, KeyCommand::none, scanKey(82)},
      {"del", SDLK_DELETE, KMOD_NONE, KeyCommand::none, scanKey(83)},
      {"f1", SDLK_F1, KMOD_NONE, KeyCommand::none, scanKey(59)},
      {"f10", SDLK_F10, KMOD_NONE, KeyCommand::none, scanKey(68)},
      // The keypad is the cursor block with Num Lock off; with it on, its digits come as text.
      {"keypad 4, num lock off", SDLK_KP_4, KMOD_NONE, KeyCommand::none, scanKey(75)},
      {"keypad 6, num lock off", SDLK_KP_6, KMOD_NONE, KeyCommand::none, scanKey(77)},
      {"keypad 6, num lock on", SDLK_KP_6, KMOD_NUM, KeyCommand::none, ""},
      {"keypad 5, num lock off", SDLK_KP_5, KMOD_NONE, KeyCommand::none, ""},
      {"top-row 6 types its text", SDLK_6, KMOD_NONE, KeyCommand::none, ""},
      {"letter types its text", SDLK_a, KMOD_SHIFT, KeyCommand::none, ""},
      {"space types its text", SDLK_SPACE, KMOD_NONE, KeyCommand::none, ""},
      {"ctrl+a", SDLK_a, KMOD_LCTRL, KeyCommand::none, charKey(1)},
      {"ctrl+c is the break", SDLK_c, KMOD_RCTRL, KeyCommand::breakKey, ""},
      {"ctrl+break", SDLK_PAUSE, KMOD_LCTRL, KeyCommand::breakKey, ""},
      {"pause alone", SDLK_PAUSE, KMOD_NONE, KeyCommand::none, ""},
      {"ctrl+m mutes", SDLK_m, KMOD_LCTRL, KeyCommand::toggleMute, ""},
      {"alt+enter", SDLK_RETURN, KMOD_LALT, KeyCommand::toggleFullscreen, ""},
      {"f11", SDLK_F11, KMOD_NONE, KeyCommand::toggleFullscreen, ""},
      {"f12", SDLK_F12, KMOD_NONE, KeyCommand::screenshot, ""},
      {"prtsc", SDLK_PRINTSCREEN, KMOD_NONE, KeyCommand::screenshot, ""},
  };
  // Both fields are compared in every row, so a command such as mute is also shown to pass no key
  // on to the game.
  for (const KeyCase& c : cases) {
    const KeyDown got = mapKeyDown(c.sym, c.mod);
    EXPECT_EQ(got.command, c.command) << c.name;
    EXPECT_EQ(got.key, c.key) << c.name;
  }
}

TEST(WindowKeys, TextInputGivesAsciiCharacters) {
  EXPECT_EQ(mapTextInput("6"), std::vector<KeyText>{charKey('6')});
  EXPECT_EQ(mapTextInput(" "), std::vector<KeyText>{charKey(32)});
  EXPECT_EQ(mapTextInput("~"), std::vector<KeyText>{charKey('~')});
  // One event may carry several characters, and each becomes a key of its own, in order. The outer
  // parentheses keep the macro from splitting its arguments at the comma.
  EXPECT_EQ(mapTextInput("4x"), (std::vector<KeyText>{charKey('4'), charKey('x')}));
  EXPECT_TRUE(mapTextInput("\xC3\xA9").empty());  // é has no key text here
  EXPECT_TRUE(mapTextInput("").empty());
}

// A key held at 1000 ms first repeats at 1500. Answering a repeat moves the deadline on by 100 ms,
// so asking again at the same moment gives nothing. The wake at 1601 is a little late, yet the
// next deadline is 1700 and not 1701, so small delays do not add up.
TEST(WindowKeyRepeat, FirstAfterHalfSecondThenTenASecond) {
  KeyRepeat repeat;
  EXPECT_FALSE(repeat.deadline());
  repeat.hold(7, "6", 1000);
  EXPECT_EQ(repeat.deadline(), 1500u);
  EXPECT_EQ(repeat.due(1499), "");
  EXPECT_EQ(repeat.due(1500), "6");
  EXPECT_EQ(repeat.due(1500), "");
  EXPECT_EQ(repeat.deadline(), 1600u);
  EXPECT_EQ(repeat.due(1601), "6");
  EXPECT_EQ(repeat.deadline(), 1700u);  // the cadence keeps to its own grid
}

// Between 500 and 2000 sixteen repeats would have fallen due. Only one is given, and the next is
// due at 2100, so a held key cannot flood the game after a stall.
TEST(WindowKeyRepeat, LateWakeGivesOneRepeatNotABurst) {
  KeyRepeat repeat;
  repeat.hold(7, "6", 0);
  EXPECT_EQ(repeat.due(2000), "6");
  EXPECT_EQ(repeat.due(2000), "");
  EXPECT_EQ(repeat.deadline(), 2100u);
}

// The second hold replaces the first and starts its own half second, 100 + 500 = 600. Releasing
// key 7 changes nothing, because the first argument of hold() no longer matches it; releasing key
// 9 clears the deadline, and nothing comes due however late it is asked.
TEST(WindowKeyRepeat, OnlyTheHeldKeysReleaseEndsIt) {
  KeyRepeat repeat;
  repeat.hold(7, "4", 0);
  repeat.hold(9, "6", 100);  // the last key pressed is the one that repeats
  repeat.release(7);
  EXPECT_EQ(repeat.due(600), "6");
  repeat.release(9);
  EXPECT_FALSE(repeat.deadline());
  EXPECT_EQ(repeat.due(10000), "");
}

}  // namespace
}  // namespace rr
