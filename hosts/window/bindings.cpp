/*
 * Turns an SDL key code and modifier mask into one binding string: a table of named keys first,
 * then printable ASCII, then the held modifiers in front.
 */
#include "hosts/window/bindings.h"

#include <utility>

#include "machine/key_names.h"

namespace rr {
namespace {

const char* namedKey(SDL_Keycode sym) {
  // Both plus keys are spelled out, since + already joins modifiers to the key.
  static const std::pair<SDL_Keycode, const char*> names[] = {
      {SDLK_SPACE, "space"},     {SDLK_RETURN, "enter"},   {SDLK_KP_ENTER, "kpenter"}, {SDLK_ESCAPE, "esc"},
      {SDLK_TAB, "tab"},         {SDLK_BACKSPACE, "backspace"}, {SDLK_PAUSE, "pause"}, {SDLK_PRINTSCREEN, "printscreen"},
      {SDLK_INSERT, "ins"},      {SDLK_DELETE, "del"}, {SDLK_HOME, "home"},       {SDLK_END, "end"},
      {SDLK_PAGEUP, "pgup"},     {SDLK_PAGEDOWN, "pgdn"}, {SDLK_UP, "up"},       {SDLK_DOWN, "down"},
      {SDLK_LEFT, "left"},       {SDLK_RIGHT, "right"},   {SDLK_F1, "f1"},           {SDLK_F2, "f2"},
      {SDLK_F3, "f3"},           {SDLK_F4, "f4"},         {SDLK_F5, "f5"},           {SDLK_F6, "f6"},
      {SDLK_F7, "f7"},           {SDLK_F8, "f8"},         {SDLK_F9, "f9"},           {SDLK_F10, "f10"},
      {SDLK_F11, "f11"},         {SDLK_F12, "f12"},       {SDLK_KP_0, "kp0"},        {SDLK_KP_1, "kp1"},
      {SDLK_KP_2, "kp2"},        {SDLK_KP_3, "kp3"},      {SDLK_KP_4, "kp4"},        {SDLK_KP_5, "kp5"},
      {SDLK_KP_6, "kp6"},        {SDLK_KP_7, "kp7"},      {SDLK_KP_8, "kp8"},        {SDLK_KP_9, "kp9"},
      {SDLK_PLUS, "plus"},       {SDLK_KP_PLUS, "plus"},  {SDLK_KP_MINUS, "-"},
  };
  for (const auto& [key, name] : names)
    if (key == sym) return name;
  return nullptr;
}

}  // namespace

std::string keyBindingName(SDL_Keycode sym, Uint16 mod) {
  std::string key;
  // The table goes first because SDLK_PLUS is itself printable ASCII; space and delete (0x7F) lie
  // outside the range below.
  if (const char* name = namedKey(sym)) key = name;
  else if (sym > ' ' && sym < 0x7F) key = characterKeyName(static_cast<unsigned char>(sym));
  else return {};
  std::string prefix;
  // The fixed order gives a chord one spelling: F1 with Shift and Ctrl held is "ctrl+shift+f1".
  // Each mask matches the left or right key, and other bits such as Num Lock are ignored.
  if (mod & KMOD_CTRL) prefix += "ctrl+";
  if (mod & KMOD_ALT) prefix += "alt+";
  if (mod & KMOD_SHIFT) prefix += "shift+";
  return prefix + key;
}

}  // namespace rr
