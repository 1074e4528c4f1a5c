#pragma once
// Which of SDL's video drivers the window runs on. Whatever reaches past SDL
// into the window system (the X11 connection, the Wayland one) asks first.
#include <optional>
#include <string>
#include <string_view>

namespace rr {

// Whether SDL's video runs on the driver named ("x11", "wayland").
bool videoDriverIs(const char* name);

// Whether SDL will start its Wayland driver, from SDL_VIDEODRIVER and DISPLAY
// (SDL 2 prefers X11 when both are there).
bool waylandChosen(std::optional<std::string_view> videoDriver, std::optional<std::string_view> x11);

// Why SDL cannot start on this Wayland compositor, or "" when it can or the
// driver is another. SDL before 2.30 crashes on a compositor that offers no
// seat (a keyboard or a pointer), as a headless one.
std::string waylandStartProblem();

}  // namespace rr
