/*
 * Turns a key press into the game's Key by trying the break combinations first, then the keys with
 * a fixed meaning, then F1 to F10 and last the typed character; a press that fits none of them
 * gives nullopt.
 */
#include "hosts/libretro/keyboard_keys.h"

#include <libretro.h>

namespace rr {

std::optional<Key> keyboardKey(unsigned keycode, std::uint32_t character, std::uint16_t modifiers) {
  const bool ctrl = modifiers & RETROKMOD_CTRL;
  // This comes first because Ctrl+C may also carry a character, which the last test would pass on
  // as an ordinary key.
  if ((ctrl && (keycode == RETROK_c || keycode == RETROK_PAUSE)) || keycode == RETROK_BREAK) return Key::breakKey();
  switch (keycode) {
    case RETROK_LEFT: return Key::scan(pcScan::left);
    case RETROK_RIGHT: return Key::scan(pcScan::right);
    case RETROK_UP: return Key::scan(pcScan::up);
    case RETROK_DOWN: return Key::scan(pcScan::down);
    case RETROK_HOME: return Key::scan(pcScan::home);
    case RETROK_END: return Key::scan(pcScan::end);
    case RETROK_PAGEUP: return Key::scan(pcScan::pageUp);
    case RETROK_PAGEDOWN: return Key::scan(pcScan::pageDown);
    case RETROK_INSERT: return Key::scan(pcScan::insert);
    case RETROK_DELETE: return Key::scan(pcScan::del);
    case RETROK_RETURN:
    case RETROK_KP_ENTER: return Key::character('\r');
    case RETROK_ESCAPE: return Key::character(27);
    case RETROK_BACKSPACE: return Key::character(8);
    case RETROK_TAB: return Key::character('\t');
    default: break;
  }
  if (keycode >= RETROK_F1 && keycode <= RETROK_F10)
    return Key::scan(static_cast<unsigned char>(pcScan::f1 + (keycode - RETROK_F1)));
  // Zero means that the press typed nothing, and a code above 255 does not fit the character byte:
  // 233 passes, 8364 does not.
  if (character >= 1 && character <= 255) return Key::character(static_cast<unsigned char>(character));
  return std::nullopt;
}

}  // namespace rr
