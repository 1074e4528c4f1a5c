/*
 * Chooses the path of the next screenshot and spells it out for the player; no picture is written
 * here.
 */
#include "hosts/window/screenshot.h"

#include <SDL.h>

#include <cstdio>

#include "sys/files.h"

namespace rr {

std::filesystem::path nextScreenshotPath(const std::filesystem::path& dir) {
  for (unsigned n = 1;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "ramp-rider-%03u.png", n);
    std::filesystem::path path = dir / name;
    std::error_code error;
    // Gaps are filled: with 001 and 003 present, 002 is returned. After 999 the number simply
    // grows to four digits.
    if (!std::filesystem::exists(path, error) && !error) return path;
    if (error) return path;  // an unreadable directory: let the write say why
  }
}

std::filesystem::path screenshotFolder() {
#if defined(_WIN32)
  if (char* folder = SDL_GetPrefPath("", "ramp-rider")) {
    const std::filesystem::path path = sys::pathOf(folder);
    SDL_free(folder);
    return path;
  }
#endif
  // Also reached on Windows when SDL gives no folder.
  return ".";
}

std::filesystem::path shownPath(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  // Turns /home/./a.png into /home/a.png by text alone, without resolving links.
  return (error || whole.empty() ? path : whole).lexically_normal();
}

}  // namespace rr
