#include "media/run_link.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "media/packed_bytes.h"

namespace rr {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A key's two bits beside its time step: the throttle keys, the break, or
// another key whose code (or 0 and its scan code) follows.
enum Kind : std::uint8_t { six, four, breakKey, other };

// A script's latest time, and the longest step two bits leave room for.
constexpr std::uint64_t kLatest = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kLongestStep = kLatest >> 2;

std::string toBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (std::uint8_t b : bytes) {
    bits = bits << 8 | b;
    held += 8;
    while (held >= 6) out += kAlphabet[(bits >> (held -= 6)) & 63];
  }
  if (held > 0) out += kAlphabet[(bits << (6 - held)) & 63];
  return out;
}

// Answers the bytes, or why the text is no base64url: a character outside
// the alphabet, or a last character whose unused bits are not 0 (each
// CODE has one spelling, so that any changed bit is found).
std::variant<std::vector<std::uint8_t>, std::string> fromBase64(std::string_view text) {
  std::array<int, 256> value;
  value.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int v = value[static_cast<unsigned char>(text[i])];
    if (v < 0) return "character " + std::to_string(i + 1) + " is not one a run link has";
    bits = (bits << 6 | static_cast<std::uint32_t>(v)) & 0xffffff;
    held += 6;
    if (held >= 8) out.push_back(static_cast<std::uint8_t>(bits >> (held -= 8)));
  }
  if (held >= 6 || (bits & ((1u << held) - 1)) != 0) return std::string("it is damaged (its end is cut)");
  return out;
}

}  // namespace

std::string encodeRunLink(const KeyScript& script) {
  std::vector<std::uint8_t> bytes{kRunLinkVersion};
  appendVarint(bytes, script.keys.size());
  std::int64_t time = 0;
  for (const ScriptedKey& k : script.keys) {
    const Kind kind = k.key.isBreak() ? breakKey : k.key == Key::character('6') ? six
                                                : k.key == Key::character('4') ? four
                                                                               : other;
    appendVarint(bytes, static_cast<std::uint64_t>(k.time - time) << 2 | kind);
    if (kind == other) {
      bytes.push_back(k.key.code());
      if (k.key.code() == 0) bytes.push_back(k.key.scanCode());
    }
    if (static_cast<std::uint64_t>(k.time - time) > kLongestStep) return {};
    time = k.time;
  }
  // 0: no stop line; else the step from the last key, plus one.
  appendVarint(bytes, script.stopAt ? static_cast<std::uint64_t>(*script.stopAt - time) + 1 : 0);
  appendNumber(bytes, fnv1a(bytes), 4);
  std::string code = toBase64(bytes);
  return code.size() <= kMaxRunCodeChars ? code : std::string();
}

std::variant<KeyScript, std::string> decodeRunLink(std::string_view code) {
  const std::string refused = "the run link is refused: ";
  if (code.size() > kMaxRunCodeChars)
    return refused + "it is " + std::to_string(code.size()) + " characters long, longer than any whole game's (" +
           std::to_string(kMaxRunCodeChars) + ")";
  if (code.empty()) return refused + "it holds no run";
  auto decoded = fromBase64(code);
  if (auto* why = std::get_if<std::string>(&decoded)) return refused + *why;
  const std::vector<std::uint8_t>& bytes = std::get<std::vector<std::uint8_t>>(decoded);
  if (bytes[0] != kRunLinkVersion)
    return refused + "it is of version " + std::to_string(bytes[0]) + ", and this game reads version " +
           std::to_string(kRunLinkVersion);
  const std::string damaged = refused + "it is damaged (its check does not match)";
  if (bytes.size() < 1 + 2 + 4) return damaged;
  const std::span<const std::uint8_t> body(bytes.data(), bytes.size() - 4);
  ByteReader check(std::span<const std::uint8_t>(bytes).subspan(body.size()));
  if (check.number(4) != fnv1a(body)) return damaged;

  ByteReader in(body.subspan(1));
  KeyScript script;
  const std::uint64_t count = in.varint();
  if (count > in.left()) return damaged;  // every key takes a byte at least
  std::uint64_t time = 0;
  for (std::uint64_t i = 0; i < count && in.ok(); ++i) {
    const std::uint64_t step = in.varint();
    time += step >> 2;  // at most kLongestStep: no wrap before the check below
    Key key = Key::breakKey();
    switch (step & 3) {
      case six: key = Key::character('6'); break;
      case four: key = Key::character('4'); break;
      case breakKey: break;
      default: {
        const std::uint8_t c = in.byte();
        key = c != 0 ? Key::character(c) : Key::scan(in.byte());
        if (key.code() == 0 && key.scanCode() == 0) return damaged;
      }
    }
    if (time > kLatest) return damaged;
    script.keys.push_back({static_cast<std::int64_t>(time), key});
  }
  if (const std::uint64_t stop = in.varint(); stop != 0) {
    if (stop - 1 > kLatest - time) return damaged;
    time += stop - 1;
    script.stopAt = static_cast<std::int64_t>(time);
  }
  if (!in.ok() || !in.done()) return damaged;
  return script;
}

std::string runLinkAddress(std::string_view pageUrl, std::string_view code) {
  std::string address(pageUrl.empty() ? "index.html" : pageUrl);
  if (address.ends_with('/')) address += "index.html";
  return address + std::string(kRunLinkFragment) + std::string(code);
}

}  // namespace rr
