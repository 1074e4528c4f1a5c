#pragma once
// The settings file, ramp-rider.toml: the window's size and look, the sound,
// the monitor's colours and the key and button bindings a player keeps from
// game to game. The command line overrides what the file says.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "run/run_options.h"

namespace rr {

// A settings file holds a few lines; anything larger is refused unread.
inline constexpr std::size_t kMaxSettingsBytes = 64 << 10;

// Where the file is looked for: $XDG_CONFIG_HOME/ramp-rider.toml, else
// $HOME/.config/ramp-rider.toml ("" when neither variable is set).
// `getEnv` answers an environment variable (nullptr when unset).
std::filesystem::path defaultSettingsPath(const std::function<const char*(const char*)>& getEnv);

// Reads settings from TOML text into `into`, leaving what the text does not
// name as it was. Answers "" or "SOURCE:LINE: key: reason".
std::string readSettings(std::string_view text, const std::string& source, RunOptions& into);

// Reads the file at `path`. A missing file is fine unless `mustExist`.
std::string readSettingsFile(const std::filesystem::path& path, bool mustExist, RunOptions& into);

// The settings of `options` as a file that reads back to the same settings.
std::string writeSettings(const RunOptions& options);

}  // namespace rr
