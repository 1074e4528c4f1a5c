/*
 * Answers questions about keys from one constant table: which key a name gives, which name a key
 * goes by and how a name reads on screen. Lookups scan the rows from the top, so row order settles
 * which name wins when two rows give the same key. Names with modifiers are split by partsOf, and
 * canonicalKeyName rebuilds them in one fixed order, so that two ways to write a binding end as
 * the same string. pcKeyNamed instead expects the modifiers to be taken off already.
 */
#include "machine/key_names.h"

#include <array>
#include <cctype>

namespace rr {
namespace {

constexpr Key ch(unsigned char c) { return Key::character(c); }
constexpr Key sc(int scan) { return Key::scan(static_cast<unsigned char>(scan)); }
// The digit is the key with Num Lock on, `cursor` the one with it off. The `true` sets `keypad`,
// which keeps these rows out of namedKeyGiving and makes pcKeyNamed look at Num Lock.
constexpr NamedKey kp(std::string_view name, std::string_view label, char digit, std::optional<Key> cursor) {
  return {name, "", label, ch(static_cast<unsigned char>(digit)), true, cursor};
}

// A key's name is the first row that gives it (a recording writes it so):
// the keypad's rows come after the keys they share a PC key with. The names
// are the key scripts' tokens; the longer spellings are taken too.
constexpr std::array kKeys{
    NamedKey{"space", "", "Space", ch(' ')},
    NamedKey{"enter", "", "Enter", ch(13)},
    NamedKey{"esc", "escape", "Esc", ch(27)},
    NamedKey{"tab", "", "Tab", ch(9)},
    NamedKey{"backspace", "", "Backspace", ch(8)},
    // '+' joins a name's parts, and '#' starts a key script's comment.
    NamedKey{"plus", "+", "+", ch('+')},
    NamedKey{"hash", "#", "#", ch('#')},
    NamedKey{"pause", "", "Pause", std::nullopt},
    NamedKey{"printscreen", "", "PrtSc", std::nullopt},
    NamedKey{"ins", "insert", "Insert", sc(pcScan::insert)},
    NamedKey{"del", "delete", "Delete", sc(pcScan::del)},
    NamedKey{"home", "", "Home", sc(pcScan::home)},
    NamedKey{"end", "", "End", sc(pcScan::end)},
    NamedKey{"pgup", "pageup", "PgUp", sc(pcScan::pageUp)},
    NamedKey{"pgdn", "pagedown", "PgDn", sc(pcScan::pageDown)},
    NamedKey{"up", "", "Up", sc(pcScan::up)},
    NamedKey{"down", "", "Down", sc(pcScan::down)},
    NamedKey{"left", "", "Left", sc(pcScan::left)},
    NamedKey{"right", "", "Right", sc(pcScan::right)},
    NamedKey{"f1", "", "F1", sc(pcScan::f1)},
    NamedKey{"f2", "", "F2", sc(pcScan::f1 + 1)},
    NamedKey{"f3", "", "F3", sc(pcScan::f1 + 2)},
    NamedKey{"f4", "", "F4", sc(pcScan::f1 + 3)},
    NamedKey{"f5", "", "F5", sc(pcScan::f1 + 4)},
    NamedKey{"f6", "", "F6", sc(pcScan::f1 + 5)},
    NamedKey{"f7", "", "F7", sc(pcScan::f1 + 6)},
    NamedKey{"f8", "", "F8", sc(pcScan::f1 + 7)},
    NamedKey{"f9", "", "F9", sc(pcScan::f1 + 8)},
    NamedKey{"f10", "", "F10", sc(pcScan::f10)},
    NamedKey{"f11", "", "F11", std::nullopt},
    NamedKey{"f12", "", "F12", std::nullopt},
    kp("kp0", "Keypad 0", '0', sc(pcScan::insert)),
    kp("kp1", "Keypad 1", '1', sc(pcScan::end)),
    kp("kp2", "Keypad 2", '2', sc(pcScan::down)),
    kp("kp3", "Keypad 3", '3', sc(pcScan::pageDown)),
    kp("kp4", "Keypad 4", '4', sc(pcScan::left)),
    kp("kp5", "Keypad 5", '5', std::nullopt),
    kp("kp6", "Keypad 6", '6', sc(pcScan::right)),
    kp("kp7", "Keypad 7", '7', sc(pcScan::home)),
    kp("kp8", "Keypad 8", '8', sc(pcScan::up)),
    kp("kp9", "Keypad 9", '9', sc(pcScan::pageUp)),
    NamedKey{"kpenter", "", "Keypad Enter", ch(13)},
};

// The order matters twice: canonical names list their modifiers in it, and isBreakKeyName reads
// index 0 as ctrl.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kModifiers{
    {{"ctrl+", "Ctrl+"}, {"alt+", "Alt+"}, {"shift+", "Shift+"}}};

// A name taken apart: which modifiers, and the rest.
struct Parts {
  std::array<bool, kModifiers.size()> held{};
  bool twice = false;
  std::string_view base;
};

// Strips prefixes from the front until a whole pass finds none, so they may come in any order:
// "shift+ctrl+x" loses "shift+" in the first pass, "ctrl+" in the second, and leaves "x".
Parts partsOf(std::string_view name) {
  Parts parts;
  for (bool found = true; found;) {
    found = false;
    for (std::size_t i = 0; i < kModifiers.size(); ++i) {
      const std::string_view m = kModifiers[i].first;
      // The size test leaves at least one character for the base: "ctrl+" alone is not split, and
      // "ctrl++" gives ctrl with the base "+".
      if (name.starts_with(m) && name.size() > m.size()) {
        parts.twice = parts.twice || parts.held[i];
        parts.held[i] = found = true;
        name.remove_prefix(m.size());
      }
    }
  }
  parts.base = name;
  return parts;
}

bool printable(unsigned char c) { return c > ' ' && c < 0x7F; }

}  // namespace

std::span<const NamedKey> namedKeys() { return kKeys; }

// Keypad digits are passed over, so '6' finds no row here and characterKeyName falls back to the
// character itself. Code 13 finds "enter", which stands before "kpenter". A row without a key
// matches nothing.
const NamedKey* namedKeyGiving(const Key& key) {
  for (const NamedKey& row : kKeys)
    if (!row.keypad && row.key == key) return &row;
  return nullptr;
}

const NamedKey* namedKey(std::string_view nameOrSpelling) {
  // Many rows have an empty `also`, so without this test an empty name would match the first row,
  // "space".
  if (nameOrSpelling.empty()) return nullptr;
  for (const NamedKey& row : kKeys)
    if (row.name == nameOrSpelling || row.also == nameOrSpelling) return &row;
  return nullptr;
}

bool isBreakKeyName(std::string_view name) {
  const Parts parts = partsOf(name);
  // Further modifiers do not change the answer: "ctrl+shift+c" counts as the break key too.
  return parts.held[0] && (parts.base == "c" || parts.base == "pause");
}

std::optional<std::string> canonicalKeyName(std::string_view name, std::string* problem) {
  const auto refuse = [&](std::string why) -> std::optional<std::string> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  const std::string quoted = "'" + std::string(name) + "'";
  const Parts parts = partsOf(name);
  if (name.empty()) return refuse("a key name is empty");
  if (parts.twice) return refuse(quoted + " is not a key name (each of ctrl+, alt+ and shift+ comes once)");
  std::string base;
  const auto c = static_cast<unsigned char>(parts.base.size() == 1 ? parts.base[0] : 0);
  // Capital letters skip this branch and end in the lower-case refusal below. '+' and '#' come
  // back as "plus" and "hash".
  if (parts.base.size() == 1 && printable(c) && !(c >= 'A' && c <= 'Z')) base = characterKeyName(c);
  else if (const NamedKey* row = namedKey(parts.base)) base = row->name;
  if (base.empty()) {
    std::string lower(parts.base);
    for (char& l : lower) l = static_cast<char>(std::tolower(static_cast<unsigned char>(l)));
    if (lower != parts.base && (namedKey(lower) || lower.size() == 1))
      return refuse(quoted + " is not a key name (key names are lower case)");
    return refuse(quoted + " is not a key name (a character, or one of " + keyNamesText() + ")");
  }
  // Rebuilding in table order turns "shift+ctrl+pageup" into "ctrl+shift+pgup".
  std::string canonical;
  for (std::size_t i = 0; i < kModifiers.size(); ++i)
    if (parts.held[i]) canonical += kModifiers[i].first;
  canonical += base;
  if (isBreakKeyName(canonical)) return refuse(quoted + " is the break key and stays so");
  return canonical;
}

std::string characterKeyName(unsigned char c) {
  if (const NamedKey* row = namedKeyGiving(Key::character(c))) return std::string(row->name);
  if (printable(c)) return std::string(1, static_cast<char>(c));
  return {};
}

std::string typedKeyName(const Key& key) {
  if (key.isBreak()) return {};
  const unsigned char c = key.code();
  if (c == 0) {
    const NamedKey* row = namedKeyGiving(key);
    return row ? std::string(row->name) : std::string();
  }
  if (c == 127) return "backspace";  // what a terminal's Backspace sends
  // This lookup must come before the control codes: 8, 9 and 13 also lie in 1 to 26 and would
  // otherwise be named as Ctrl with a letter. Code 24 has no row, so it becomes 'a' + 23,
  // "ctrl+x".
  if (const NamedKey* row = namedKeyGiving(key)) return std::string(row->name);
  if (c >= 1 && c <= 26) return "ctrl+" + std::string(1, static_cast<char>('a' + c - 1));
  if (c >= 'A' && c <= 'Z') return "shift+" + std::string(1, static_cast<char>(c - 'A' + 'a'));
  return characterKeyName(c);
}

std::optional<Key> pcKeyNamed(std::string_view name, bool ctrl, bool numLock) {
  if (name.size() != 1 || !printable(static_cast<unsigned char>(name[0]))) {
    const NamedKey* row = namedKey(name);
    if (!row) return std::nullopt;
    if (row->keypad && !numLock) return row->withoutNumLock;
    // Keypad digits with Num Lock on stop here as well. Space, Enter and the scan-code keys (code
    // 0) are not printable by this test, so Ctrl leaves them as they are.
    if (ctrl && row->key && printable(row->key->code())) return std::nullopt;  // Ctrl with '+' or '#'
    return row->key;
  }
  const auto c = static_cast<unsigned char>(name[0]);
  // Ctrl with a letter types its control code.
  if (ctrl) {
    // Adding 32 makes an ASCII capital lower case, so 'X' and 'x' both give 24.
    const unsigned char lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (lower >= 'a' && lower <= 'z') return Key::character(static_cast<unsigned char>(lower - 'a' + 1));
    return std::nullopt;
  }
  return Key::character(c);
}

std::string keyLabel(std::string_view name) {
  const Parts parts = partsOf(name);
  std::string label;
  for (std::size_t i = 0; i < kModifiers.size(); ++i)
    if (parts.held[i]) label += kModifiers[i].second;
  // Single characters and names outside the table go on below and just get a capital first letter:
  // "ctrl+x" reads "Ctrl+X".
  if (const NamedKey* row = namedKey(parts.base); row && parts.base.size() > 1) return label + std::string(row->label);
  std::string base(parts.base);
  if (!base.empty()) base[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])));
  return label + base;
}

std::string keyNamesText() {
  std::string text;
  for (const NamedKey& row : kKeys) {
    if (!text.empty()) text += ", ";
    text += row.name;
    if (!row.also.empty()) text += " (" + std::string(row.also) + ")";
  }
  return text;
}

}  // namespace rr
