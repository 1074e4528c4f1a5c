// What the page's keys type and which binding names they have: the browser's
// key and code names, the modifiers, the keypad with and without Num Lock.
#include "hosts/web/keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "machine/key_names.h"
#include "run/input_bindings.h"

namespace rr {
namespace {

struct Case {
  const char* key;
  const char* code;
  unsigned modifiers;
  const char* name;
  std::optional<Key> typed;
};

TEST(PageKeys, BrowserKeysGiveTheBindingNameAndThePcKey) {
  const Case cases[] = {
      {"6", "Digit6", 0, "6", Key::character('6')},
      {"p", "KeyP", 0, "p", Key::character('p')},
      {"P", "KeyP", shiftHeld, "shift+p", Key::character('P')},
      {"!", "Digit1", shiftHeld, "!", Key::character('!')},  // a symbol by what it types
      {" ", "Space", 0, "space", Key::character(' ')},
      {"Enter", "Enter", 0, "enter", Key::character(13)},
      {"Enter", "NumpadEnter", 0, "kpenter", Key::character(13)},
      {"Escape", "Escape", 0, "esc", Key::character(27)},
      {"ArrowRight", "ArrowRight", 0, "right", Key::scan(pcScan::right)},
      {"ArrowUp", "ArrowUp", shiftHeld, "shift+up", Key::scan(pcScan::up)},
      {"F1", "F1", 0, "f1", Key::scan(pcScan::f1)},
      {"F10", "F10", 0, "f10", Key::scan(pcScan::f10)},
      {"F11", "F11", 0, "f11", std::nullopt},
      {"F12", "F12", 0, "f12", std::nullopt},
      {"Pause", "Pause", 0, "pause", std::nullopt},
      {"m", "KeyM", ctrlHeld, "ctrl+m", Key::character(13)},  // Ctrl+M types carriage return
      {"a", "KeyA", ctrlHeld, "ctrl+a", Key::character(1)},
      {"Enter", "Enter", altHeld, "alt+enter", std::nullopt},
      {"8", "Numpad8", numLockOn, "kp8", Key::character('8')},
      {"ArrowUp", "Numpad8", 0, "kp8", Key::scan(pcScan::up)},
      {"Insert", "Numpad0", 0, "kp0", Key::scan(pcScan::insert)},
      {"Shift", "ShiftLeft", shiftHeld, "", std::nullopt},
      {"é", "KeyE", 0, "", std::nullopt},
      {"c", "KeyC", metaHeld, "c", std::nullopt},
      {"+", "Equal", shiftHeld, "plus", Key::character('+')},  // the system's shortcut, not the game's
  };
  for (const Case& c : cases) {
    const PageKey k = pageKey(c.key, c.code, c.modifiers);
    EXPECT_EQ(k.name, c.name) << c.key << ' ' << c.code;
    EXPECT_EQ(k.key, c.typed) << c.key << ' ' << c.code;
    EXPECT_FALSE(k.breakKey) << c.key;
  }
}

TEST(PageKeys, CtrlCAndCtrlBreakAreTheBreakKey) {
  EXPECT_TRUE(pageKey("c", "KeyC", ctrlHeld).breakKey);
  EXPECT_TRUE(pageKey("C", "KeyC", ctrlHeld | shiftHeld).breakKey);
  EXPECT_TRUE(pageKey("Cancel", "Pause", ctrlHeld).breakKey);  // Ctrl+Break as browsers report it
  EXPECT_TRUE(pageKey("Pause", "Pause", ctrlHeld).breakKey);
  EXPECT_FALSE(pageKey("c", "KeyC", 0).breakKey);
}

// The names the page gives are the names the bindings know.
TEST(PageKeys, DefaultBindingsFindTheirKeys) {
  const Bindings b = defaultBindings();
  EXPECT_EQ(b.actionOfKey(pageKey("6", "Digit6", 0).name), Action::throttleUp);
  EXPECT_EQ(b.actionOfKey(pageKey("p", "KeyP", 0).name), Action::pause);
  EXPECT_EQ(b.actionOfKey(pageKey("Pause", "Pause", 0).name), Action::pause);
  EXPECT_EQ(b.actionOfKey(pageKey("m", "KeyM", ctrlHeld).name), Action::mute);
  EXPECT_EQ(b.actionOfKey(pageKey("Enter", "Enter", altHeld).name), Action::fullscreen);
  EXPECT_EQ(b.actionOfKey(pageKey("PrintScreen", "PrintScreen", 0).name), Action::screenshot);
}

// The page's action buttons are the action table's: each row with a button
// has it, by the action's name and with its label, and no other has one.
TEST(PageButtons, AreTheActionTables) {
  std::ifstream in(RR_INDEX_HTML);
  std::ostringstream html;
  html << in.rdbuf();
  for (const ActionRow& row : kActionTable) {
    const std::string opening = "<button id=\"" + std::string(row.name) + "\"";
    if (row.pageButton.empty()) {
      EXPECT_EQ(html.str().find(opening), std::string::npos) << row.name;
    } else {
      EXPECT_NE(html.str().find(opening + ">" + std::string(row.pageButton) + "</button>"), std::string::npos) << row.name;
    }
  }
}

}  // namespace
}  // namespace rr
