#include "hosts/window/keys.h"

namespace rr {
namespace {

// Scan codes of the keys that type no character.
int scanCodeOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return pcScan::up;
    case SDLK_DOWN: return pcScan::down;
    case SDLK_LEFT: return pcScan::left;
    case SDLK_RIGHT: return pcScan::right;
    case SDLK_HOME: return pcScan::home;
    case SDLK_END: return pcScan::end;
    case SDLK_PAGEUP: return pcScan::pageUp;
    case SDLK_PAGEDOWN: return pcScan::pageDown;
    case SDLK_INSERT: return pcScan::insert;
    case SDLK_DELETE: return pcScan::del;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return pcScan::f1 + static_cast<int>(sym - SDLK_F1);
  return 0;
}

// The keypad with Num Lock off is the cursor block, as on the PC.
int keypadScanCode(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8: return pcScan::up;
    case SDLK_KP_2: return pcScan::down;
    case SDLK_KP_4: return pcScan::left;
    case SDLK_KP_6: return pcScan::right;
    case SDLK_KP_7: return pcScan::home;
    case SDLK_KP_1: return pcScan::end;
    case SDLK_KP_9: return pcScan::pageUp;
    case SDLK_KP_3: return pcScan::pageDown;
    case SDLK_KP_0: return pcScan::insert;
    case SDLK_KP_PERIOD: return pcScan::del;
    default: return 0;
  }
}

int controlCode(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_TAB: return 9;
    case SDLK_BACKSPACE: return 8;
    default: return 0;
  }
}

}  // namespace

KeyDown mapKeyDown(SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE)) return {KeyCommand::breakKey, Key::breakKey()};

  if (const int code = controlCode(sym)) return {KeyCommand::none, Key::character(static_cast<unsigned char>(code))};
  if (const int scan = scanCodeOf(sym)) return {KeyCommand::none, Key::scan(static_cast<unsigned char>(scan))};
  if ((mod & KMOD_NUM) == 0)
    if (const int scan = keypadScanCode(sym)) return {KeyCommand::none, Key::scan(static_cast<unsigned char>(scan))};
  // Ctrl with a letter types its control code; the text input has nothing for it.
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z)
    return {KeyCommand::none, Key::character(static_cast<unsigned char>(sym - SDLK_a + 1))};
  return {};
}

std::vector<Key> mapTextInput(std::string_view utf8) {
  std::vector<Key> keys;
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) keys.push_back(Key::character(code));
  }
  return keys;
}

}  // namespace rr
