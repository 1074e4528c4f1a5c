// Key events to the game's key texts, and the PC's repeat.
#include <gtest/gtest.h>

#include "hosts/window/keys.h"
#include "hosts/window/bindings.h"
#include "run/input_bindings.h"
#include "present/key_repeat.h"
#include "tests/key_round_trip.h"

namespace rr {
namespace {

// Checks how an SDL key event becomes the game's Key, how a held key repeats, and how a key is
// named for the settings file. One table states what mapKeyDown gives for single events; a second
// joins it with mapTextInput, gathers the keys in a list and hands that to expectRecordingReplays.
// There a press yields its key by one of the two paths, so a key that types text must give none
// when it goes down. The repeat tests pass times in as plain numbers and need no clock or sleep.
struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  Uint16 mod;
  KeyCommand command;
  // Empty when the key going down gives nothing by itself: its text comes as a separate event, as
  // for SDLK_6, or it has no key at all, as for SDLK_F11.
  std::optional<Key> key;
};

TEST(WindowKeys, KeyDownTable) {
  const KeyCase cases[] = {
      {"enter", SDLK_RETURN, KMOD_NONE, KeyCommand::none, Key::character(13)},
      {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, KeyCommand::none, Key::character(13)},
      {"esc", SDLK_ESCAPE, KMOD_NONE, KeyCommand::none, Key::character(27)},
      {"tab", SDLK_TAB, KMOD_SHIFT, KeyCommand::none, Key::character(9)},
      {"backspace", SDLK_BACKSPACE, KMOD_NONE, KeyCommand::none, Key::character(8)},
      {"left", SDLK_LEFT, KMOD_NONE, KeyCommand::none, Key::scan(75)},
      {"right", SDLK_RIGHT, KMOD_NUM, KeyCommand::none, Key::scan(77)},
      {"up", SDLK_UP, KMOD_NONE, KeyCommand::none, Key::scan(72)},
      {"down", SDLK_DOWN, KMOD_NONE, KeyCommand::none, Key::scan(80)},
      {"home", SDLK_HOME, KMOD_NONE, KeyCommand::none, Key::scan(71)},
      {"end", SDLK_END, KMOD_NONE, KeyCommand::none, Key::scan(79)},
      {"pgup", SDLK_PAGEUP, KMOD_NONE, KeyCommand::none, Key::scan(73)},
      {"pgdn", SDLK_PAGEDOWN, KMOD_NONE, KeyCommand::none, Key::scan(81)},
      {"ins", SDLK_INSERT, KMOD_NONE, KeyCommand::none, Key::scan(82)},
      {"del", SDLK_DELETE, KMOD_NONE, KeyCommand::none, Key::scan(83)},
      {"f1", SDLK_F1, KMOD_NONE, KeyCommand::none, Key::scan(59)},
      {"f10", SDLK_F10, KMOD_NONE, KeyCommand::none, Key::scan(68)},
      // The keypad is the cursor block with Num Lock off; with it on, its digits come as text.
      {"keypad 4, num lock off", SDLK_KP_4, KMOD_NONE, KeyCommand::none, Key::scan(75)},
      {"keypad 6, num lock off", SDLK_KP_6, KMOD_NONE, KeyCommand::none, Key::scan(77)},
      {"keypad 6, num lock on", SDLK_KP_6, KMOD_NUM, KeyCommand::none, std::nullopt},
      {"keypad 5, num lock off", SDLK_KP_5, KMOD_NONE, KeyCommand::none, std::nullopt},
      {"top-row 6 types its text", SDLK_6, KMOD_NONE, KeyCommand::none, std::nullopt},
      {"letter types its text", SDLK_a, KMOD_SHIFT, KeyCommand::none, std::nullopt},
      {"space types its text", SDLK_SPACE, KMOD_NONE, KeyCommand::none, std::nullopt},
      {"ctrl+a", SDLK_a, KMOD_LCTRL, KeyCommand::none, Key::character(1)},
      {"ctrl+c is the break", SDLK_c, KMOD_RCTRL, KeyCommand::breakKey, Key::breakKey()},
      {"ctrl+break", SDLK_PAUSE, KMOD_LCTRL, KeyCommand::breakKey, Key::breakKey()},
      {"pause alone", SDLK_PAUSE, KMOD_NONE, KeyCommand::none, std::nullopt},
      // Mute, full screen and screenshots are bindings: as keys they are
      // what the PC's keyboard gives, or nothing.
      {"ctrl+m", SDLK_m, KMOD_LCTRL, KeyCommand::none, Key::character(13)},
      {"alt+enter", SDLK_RETURN, KMOD_LALT, KeyCommand::none, Key::character(13)},
      {"f11", SDLK_F11, KMOD_NONE, KeyCommand::none, std::nullopt},
      {"f12", SDLK_F12, KMOD_NONE, KeyCommand::none, std::nullopt},
      {"prtsc", SDLK_PRINTSCREEN, KMOD_NONE, KeyCommand::none, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    // The modifiers decide between rows with the same sym: SDLK_KP_6 gives scan 77 under KMOD_NONE
    // and nothing under KMOD_NUM, and SDLK_a gives nothing with shift but character 1 with ctrl.
    const KeyDown got = mapKeyDown(c.sym, c.mod);
    EXPECT_EQ(got.command, c.command) << c.name;
    EXPECT_EQ(got.key, c.key) << c.name;
  }
}

TEST(WindowKeys, TextInputGivesAsciiCharacters) {
  EXPECT_EQ(mapTextInput("6"), std::vector<Key>{Key::character('6')});
  EXPECT_EQ(mapTextInput(" "), std::vector<Key>{Key::character(32)});
  EXPECT_EQ(mapTextInput("~"), std::vector<Key>{Key::character('~')});
  // One text can hold several characters; each becomes a key of its own, in the order typed.
  EXPECT_EQ(mapTextInput("4x"), (std::vector<Key>{Key::character('4'), Key::character('x')}));
  // These two bytes are one UTF-8 character outside ASCII, and neither byte may come through as a
  // key by itself.
  EXPECT_TRUE(mapTextInput("\xC3\xA9").empty());  // é has no key text here
  EXPECT_TRUE(mapTextInput("").empty());
}

// What the player does in the window: a key going down, or text typed.
struct WindowInput {
  const char* name;
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;  // text input instead of a key going down
  Key key;           // the key the window presses
};

// Keys through the window's mapping into a recording, and its headless replay.
TEST(WindowKeys, EveryKeyThePlayerPressesReplaysFromTheRecording) {
  const WindowInput inputs[] = {
      {"ctrl+a on the first title", SDLK_a, KMOD_LCTRL, nullptr, Key::character(1)},
      {"f1 on the second title", SDLK_F1, KMOD_NONE, nullptr, Key::scan(59)},
      {"keypad 6, num lock on", SDLK_KP_6, KMOD_NUM, "6", Key::character('6')},
      {"top-row 6", SDLK_6, KMOD_NONE, "6", Key::character('6')},
      {"keypad 6, num lock off", SDLK_KP_6, KMOD_NONE, nullptr, Key::scan(77)},
      {"keypad 4, num lock on", SDLK_KP_4, KMOD_NUM, "4", Key::character('4')},
      {"ctrl+z", SDLK_z, KMOD_RCTRL, nullptr, Key::character(26)},
      {"ctrl+q", SDLK_q, KMOD_LCTRL, nullptr, Key::character(17)},
      {"f10", SDLK_F10, KMOD_NONE, nullptr, Key::scan(68)},
      {"up", SDLK_UP, KMOD_NONE, nullptr, Key::scan(72)},
      {"del", SDLK_DELETE, KMOD_NONE, nullptr, Key::scan(83)},
      {"esc", SDLK_ESCAPE, KMOD_NONE, nullptr, Key::character(27)},
      {"hash", SDLK_HASH, KMOD_SHIFT, "#", Key::character('#')},
      {"6 again", SDLK_6, KMOD_NONE, "6", Key::character('6')},
      {"ctrl+c", SDLK_c, KMOD_LCTRL, nullptr, Key::breakKey()},
  };
  std::vector<Key> pressed;
  for (const WindowInput& input : inputs) {
    SCOPED_TRACE(input.name);
    const KeyDown down = mapKeyDown(input.sym, input.mod);
    if (input.text) {
      // The key going down must stay silent when text follows, or one press would count twice:
      // keypad 6 with Num Lock on gets its '6' from mapTextInput alone.
      EXPECT_EQ(down.key, std::nullopt);
      const std::vector<Key> typed = mapTextInput(input.text);
      // An assertion that ends the test, because typed[0] on an empty vector is undefined; the
      // optional in the other branch is guarded the same way before it is read.
      ASSERT_EQ(typed.size(), 1u);
      pressed.push_back(typed[0]);
    } else {
      ASSERT_TRUE(down.key);
      pressed.push_back(*down.key);
    }
    EXPECT_EQ(pressed.back(), input.key);
  }
  // The presses go in as one sequence in table order, with '6' in it three times and the break key
  // last.
  test::expectRecordingReplays(pressed);
}

TEST(WindowKeyRepeat, FirstAfterHalfSecondThenTenASecond) {
  KeyRepeat repeat;
  EXPECT_FALSE(repeat.deadline());
  // Held from 1000, so the first repeat falls due at 1000 + 500 = 1500, and asking at 1499 is
  // still too early.
  repeat.hold(7, Key::character('6'), 1000);
  EXPECT_EQ(repeat.deadline(), 1500u);
  EXPECT_EQ(repeat.due(1499), std::nullopt);
  EXPECT_EQ(repeat.due(1500), Key::character('6'));
  // due() uses up the repeat it gives: asked again at the same time it has none, and the deadline
  // has moved on by 100 to 1600.
  EXPECT_EQ(repeat.due(1500), std::nullopt);
  EXPECT_EQ(repeat.deadline(), 1600u);
  // Asked 1 late on purpose: the next deadline counts from 1600, not from 1601.
  EXPECT_EQ(repeat.due(1601), Key::character('6'));
  EXPECT_EQ(repeat.deadline(), 1700u);  // the cadence keeps to its own grid
}

TEST(WindowKeyRepeat, LateWakeGivesOneRepeatNotABurst) {
  KeyRepeat repeat;
  repeat.hold(7, Key::character('6'), 0);
  // The first repeat was due at 500, and by 2000 fifteen more steps of 100 have passed; a single
  // key comes back for all of them.
  EXPECT_EQ(repeat.due(2000), Key::character('6'));
  EXPECT_EQ(repeat.due(2000), std::nullopt);
  // The next deadline lies beyond the time asked, so the missed repeats are not made up later.
  EXPECT_EQ(repeat.deadline(), 2100u);
}

TEST(WindowKeyRepeat, OnlyTheHeldKeysReleaseEndsIt) {
  KeyRepeat repeat;
  repeat.hold(7, Key::character('4'), 0);
  repeat.hold(9, Key::character('6'), 100);  // the last key pressed is the one that repeats
  // Releases are matched by the number given to hold(). 7 has been replaced by 9, so letting it go
  // must leave 9's repeat running, due at 100 + 500 = 600.
  repeat.release(7);
  EXPECT_EQ(repeat.due(600), Key::character('6'));
  repeat.release(9);
  EXPECT_FALSE(repeat.deadline());
  EXPECT_EQ(repeat.due(10000), std::nullopt);
}

}  // namespace
}  // namespace rr

namespace rr {
namespace {

TEST(WindowBindings, KeysAreNamedAsTheSettingsFileNamesThem) {
  // Left and right modifiers share a name, several come in the order ctrl, alt, shift, and Num
  // Lock leaves no trace. The plus key is spelt out, while '+' joins the parts of a name. A
  // modifier pressed alone has an empty name.
  const struct {
    SDL_Keycode sym;
    Uint16 mod;
    const char* name;
  } cases[] = {
      {SDLK_6, KMOD_NONE, "6"},           {SDLK_p, KMOD_NONE, "p"},
      {SDLK_p, KMOD_LSHIFT, "shift+p"},   {SDLK_m, KMOD_RCTRL, "ctrl+m"},
      {SDLK_RETURN, KMOD_LALT, "alt+enter"}, {SDLK_F11, KMOD_NONE, "f11"},
      {SDLK_PAUSE, KMOD_NONE, "pause"},   {SDLK_KP_6, KMOD_NUM, "kp6"},
      {SDLK_PRINTSCREEN, KMOD_NONE, "printscreen"}, {SDLK_x, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT, "ctrl+alt+shift+x"},
      {SDLK_PLUS, KMOD_NONE, "plus"},     {SDLK_KP_PLUS, KMOD_NUM, "plus"},
      {SDLK_KP_MINUS, KMOD_NUM, "-"},     {SDLK_LCTRL, KMOD_LCTRL, ""},
  };
  for (const auto& c : cases) {
    const std::string name = keyBindingName(c.sym, c.mod);
    EXPECT_EQ(name, c.name) << "key code " << c.sym;
    // The empty name stands for no binding, so only the others are put to keyNameProblem, which
    // answers "" when it finds nothing wrong.
    if (!name.empty()) {
      EXPECT_EQ(keyNameProblem(name), "") << name;  // a name the settings file takes
    }
  }
}

}  // namespace
}  // namespace rr
