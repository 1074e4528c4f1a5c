#pragma once
// A run as a link: a key script packed into a short text for a page
// address's fragment ("index.html#run=CODE"). CODE is base64url of a version
// byte, the keys (each time as a step from the key before, the throttle keys
// in two bits of it, any other key after it) and the stop line, closed by an
// FNV-1a check of all that, so a damaged link is found before anything runs.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "machine/key_feed.h"
#include "machine/virtual_clock.h"

namespace rr {

inline constexpr int kRunLinkVersion = 1;
// Longer than any whole game's code: a key taken every frame (96 units) for
// the longest headless run, at three bytes a key, in base64. Longer links
// are refused before they are decoded.
inline constexpr std::size_t kMaxRunCodeChars = (VirtualClock::kDefaultStopAt / 96 * 3 + 64) * 4 / 3;
// What comes before CODE in the address's fragment.
inline constexpr std::string_view kRunLinkFragment = "#run=";

// The script's CODE; "" when the script is too long for a link.
std::string encodeRunLink(const KeyScript& script);
// The script a CODE holds, or why it is none: too long, not a run link,
// of another version, damaged.
std::variant<KeyScript, std::string> decodeRunLink(std::string_view code);

// The page address of a CODE: `pageUrl` (a folder's address ending in "/"
// gets index.html), or "index.html" when none is given.
std::string runLinkAddress(std::string_view pageUrl, std::string_view code);

}  // namespace rr
