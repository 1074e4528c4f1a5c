#include "machine/key_names.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

TEST(TypedKeyNames, NameKeysAsTheBindingsDo) {
  const struct {
    Key key;
    const char* name;
  } cases[] = {
      {Key::character('6'), "6"},        {Key::character('p'), "p"},
      {Key::character('P'), "shift+p"},  {Key::character('!'), "!"},
      {Key::character(' '), "space"},    {Key::character(13), "enter"},
      {Key::character(9), "tab"},        {Key::character(127), "backspace"},
      {Key::character(8), "backspace"},  {Key::character(27), "esc"},
      {Key::character(24), "ctrl+x"},    {Key::character(1), "ctrl+a"},
      {Key::scan(72), "up"},             {Key::scan(59), "f1"},
      {Key::scan(68), "f10"},            {Key::scan(83), "del"},
      {Key::character('+'), "plus"},
      // Nothing a binding could hold: a stray byte, a scan code no key of the
      // terminal's decoder gives, the break.
      {Key::character(200), ""},
      {Key::scan(1), ""},                {Key::breakKey(), ""},
  };
  for (const auto& c : cases) {
    const std::string name = typedKeyName(c.key);
    EXPECT_EQ(name, c.name) << "key " << int(c.key.code()) << "/" << int(c.key.scanCode());
    // Every name given is one a settings file may bind.
    if (!name.empty()) {
      EXPECT_EQ(canonicalKeyName(name), name);
    }
  }
}

TEST(KeyNames, Labels) {
  const struct {
    const char* name;
    const char* label;
  } cases[] = {{"p", "P"},           {"pause", "Pause"},     {"ctrl+m", "Ctrl+M"}, {"alt+enter", "Alt+Enter"},
               {"shift+f1", "Shift+F1"}, {"printscreen", "PrtSc"}, {"plus", "+"},   {"ctrl+plus", "Ctrl++"},
               {"-", "-"},           {"kp6", "Keypad 6"},    {"dpright", "Dpright"}};
  for (const auto& c : cases) EXPECT_EQ(keyLabel(c.name), c.label) << c.name;
}

}  // namespace
}  // namespace rr
