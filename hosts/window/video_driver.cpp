/*
 * Tells which SDL video driver runs or will be chosen, and checks ahead of SDL's start whether a
 * Wayland display offers a seat. The check goes from the cheap tests, environment and SDL version,
 * to a query of the compositor itself.
 */
#include "hosts/window/video_driver.h"

#include <SDL.h>

#include <cstdlib>

#include "hosts/window/wayland_client.h"

namespace rr {
namespace {

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// SDL learnt to start without a seat in 2.30.
bool startsWithoutSeat() {
  // Asks the library loaded at run time, which can differ from the headers built against.
  SDL_version linked;
  SDL_GetVersion(&linked);
  return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 30, 0);
}

}  // namespace

bool videoDriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && SDL_strcmp(driver, name) == 0;
}

bool waylandChosen(std::optional<std::string_view> videoDriver, std::optional<std::string_view> x11) {
  // A non-empty driver setting decides alone, by its first seven characters: "wayland,x11" gives
  // true, "x11,wayland" false. An empty one counts as unset.
  if (videoDriver && !videoDriver->empty()) return videoDriver->substr(0, 7) == "wayland";
  return !x11 || x11->empty();
}

std::string waylandStartProblem() {
  if (!waylandChosen(environment("SDL_VIDEODRIVER"), environment("DISPLAY")) || startsWithoutSeat()) return {};
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const WaylandOffer offer = askCompositor(name && *name ? name : nullptr);
  if (!offer.reached || offer.seat) return {};  // SDL says itself what is wrong with a display that does not answer
  SDL_version linked;
  SDL_GetVersion(&linked);
  return "the Wayland display " + std::string(name && *name ? name : "wayland-0") +
         " offers no keyboard or pointer (no seat), and SDL " + std::to_string(linked.major) + "." +
         std::to_string(linked.minor) + "." + std::to_string(linked.patch) +
         " cannot start without one (try SDL_VIDEODRIVER=x11 or --terminal)";
}

}  // namespace rr
