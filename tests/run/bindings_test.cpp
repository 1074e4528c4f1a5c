#include "run/input_bindings.h"

#include <gtest/gtest.h>

#include <set>

#include "machine/key_names.h"

namespace rr {
namespace {

TEST(Bindings, KeyNames) {
  for (const char* good : {"6", "p", "/", "space", "f11", "pause", "printscreen", "kp6", "kpenter", "ctrl+m",
                           "alt+enter", "ctrl+alt+shift+x", "shift+f1"})
    EXPECT_EQ(keyNameProblem(good), "") << good;
  // Another spelling, or the modifiers in another order, is the same key.
  const struct {
    const char* name;
    const char* canonical;
  } spellings[] = {{"+", "plus"},          {"ctrl++", "ctrl+plus"},  {"#", "hash"},      {"pageup", "pgup"},
                   {"escape", "esc"},      {"insert", "ins"},        {"delete", "del"},  {"pagedown", "pgdn"},
                   {"alt+ctrl+x", "ctrl+alt+x"}, {"shift+alt+ctrl+f1", "ctrl+alt+shift+f1"}};
  for (const auto& c : spellings) {
    std::string canonical;
    EXPECT_EQ(keyNameProblem(c.name, &canonical), "") << c.name;
    EXPECT_EQ(canonical, c.canonical) << c.name;
  }
  const std::string names = " (a character, or one of " + keyNamesText() + ")";
  const struct {
    const char* name;
    std::string problem;
  } bad[] = {
      {"", "a key name is empty"},
      {"ctrl+", "'ctrl+' is not a key name" + names},
      {"P", "'P' is not a key name (key names are lower case)"},
      {"F11", "'F11' is not a key name (key names are lower case)"},
      {"ctrl+alt+ctrl+x", "'ctrl+alt+ctrl+x' is not a key name (each of ctrl+, alt+ and shift+ comes once)"},
      {"f13", "'f13' is not a key name" + names},
      {"\xc3\xa9", "'\xc3\xa9' is not a key name" + names},
      {"ctrl+c", "'ctrl+c' is the break key and stays so"},
      {"ctrl+pause", "'ctrl+pause' is the break key and stays so"},
      {"alt+ctrl+c", "'alt+ctrl+c' is the break key and stays so"},
  };
  for (const auto& c : bad) EXPECT_EQ(keyNameProblem(c.name), c.problem) << c.name;
  // The message names the keys by the table: "plus (+)" is the hint for '+'.
  EXPECT_NE(names.find("plus (+)"), std::string::npos) << names;
  EXPECT_NE(names.find("pgup (pageup)"), std::string::npos) << names;
}

TEST(Bindings, ButtonNames) {
  for (const std::string_view name : kButtonNames)
    EXPECT_EQ(buttonNameProblem(name), name == "guide" ? "'guide' is the break button and stays so" : "") << name;
  EXPECT_EQ(buttonNameProblem("A"), "'A' is not a gamepad button");
}

TEST(Bindings, TheDefaultsAreValidAndNoKeyOrButtonDoesTwoThings) {
  const Bindings b = defaultBindings();
  // One name does one thing in a game played by hand, and one while watching
  // (the pad's throttle buttons seek then).
  std::set<std::string> keys[2], buttons[2];
  for (const Action a : kActions) {
    EXPECT_EQ(actionNamed(actionName(a)), a);
    for (const bool watching : {false, true}) {
      if (watching ? playingOnly(a) : watchingOnly(a)) continue;
      for (const std::string& k : b.keysFor(a)) {
        EXPECT_EQ(keyNameProblem(k), "") << k;
        EXPECT_TRUE(keys[watching].insert(k).second) << k;
        EXPECT_EQ(b.actionOfKey(k, watching), a) << k;
      }
      for (const std::string& button : b.buttonsFor(a)) {
        EXPECT_EQ(buttonNameProblem(button), "") << button;
        EXPECT_TRUE(buttons[watching].insert(button).second) << button;
        EXPECT_EQ(b.actionOfButton(button, watching), a) << button;
      }
    }
  }
  EXPECT_FALSE(b.actionOfKey("5"));
  EXPECT_FALSE(b.actionOfButton("start"));  // Start is a key on the title screens and half of the break
}

TEST(Bindings, AKeyOrButtonBoundToTwoActionsIsAClash) {
  Bindings b = defaultBindings();
  EXPECT_FALSE(b.keyClash(Action::mute));
  b.keysFor(Action::mute).push_back("6");
  const auto clash = b.keyClash(Action::mute);
  ASSERT_TRUE(clash);
  EXPECT_EQ(clash->name, "6");
  EXPECT_EQ(clash->other, Action::throttleUp);
  b.buttonsFor(Action::screenshot) = {"y"};
  ASSERT_TRUE(b.buttonClash(Action::screenshot));
  EXPECT_EQ(b.buttonClash(Action::screenshot)->other, Action::pause);
}

// The arrows may throttle a game played by hand and seek while watching: the
// two never hold at once, so they do not clash; each mode finds its own.
TEST(Bindings, TheThrottleAndTheSeekMayShareAKey) {
  Bindings b = defaultBindings();
  b.keysFor(Action::throttleUp) = {"6", "right"};
  EXPECT_FALSE(b.keyClash(Action::throttleUp));
  EXPECT_FALSE(b.keyClash(Action::seekForward));
  EXPECT_EQ(b.actionOfKey("right", false), Action::throttleUp);
  EXPECT_EQ(b.actionOfKey("right", true), Action::seekForward);
  EXPECT_FALSE(b.actionOfKey("left", false));
  b.keysFor(Action::throttleUp) = {"6"};
  b.keysFor(Action::pause) = {"p", "right"};  // the pause holds in both
  ASSERT_TRUE(b.keyClash(Action::pause));
  EXPECT_EQ(b.keyClash(Action::pause)->other, Action::seekForward);
}

TEST(TypedKeyNames, TheDefaultBindingsWorkByWhatAKeyTypes) {
  const Bindings b = defaultBindings();
  EXPECT_EQ(b.actionOfKey(typedKeyName(Key::character('6'))), Action::throttleUp);
  EXPECT_EQ(b.actionOfKey(typedKeyName(Key::character('4'))), Action::throttleDown);
  EXPECT_EQ(b.actionOfKey(typedKeyName(Key::character('p'))), Action::pause);
  // Enter is Ctrl+M in a terminal: it must not mute the game.
  EXPECT_EQ(b.actionOfKey(typedKeyName(Key::character(13))), std::nullopt);
}

}  // namespace
}  // namespace rr
