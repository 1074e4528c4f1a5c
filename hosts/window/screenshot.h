#pragma once
// Numbered screenshots taken with F12 / PrtSc.
#include <filesystem>

namespace rr {

// The first of ramp-rider-001.png, ramp-rider-002.png, ... not yet in `dir`.
std::filesystem::path nextScreenshotPath(const std::filesystem::path& dir);
// Where the window puts them: the working folder, or on Windows (where a
// player starts the game from the zip's folder) SDL's folder for the
// player's own files, %APPDATA%\ramp-rider.
std::filesystem::path screenshotFolder();

// `path` as a player finds it: whole, from the root, without "." or ".." steps
// (`path` itself when the current folder cannot be named).
std::filesystem::path shownPath(const std::filesystem::path& path);

}  // namespace rr
