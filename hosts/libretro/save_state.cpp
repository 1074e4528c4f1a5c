#include "hosts/libretro/save_state.h"

#include <algorithm>
#include <array>
#include <optional>

namespace rr {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'R', 'R', 'S', 'T'};
constexpr std::size_t kHeaderBytes = 40;
enum Flags : std::uint16_t { demoFlag = 1, scriptFlag = 2 };

class Writer {
 public:
  explicit Writer(std::span<std::uint8_t> out) : out_(out) {}
  bool fits(std::size_t n) const { return at_ + n <= out_.size(); }
  void byte(std::uint8_t b) { out_[at_++] = b; }
  void number(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  // Seven bits a byte, low first; the top bit says more follow.
  bool varint(std::uint64_t value) {
    do {
      if (!fits(1)) return false;
      byte(static_cast<std::uint8_t>((value & 0x7f) | (value > 0x7f ? 0x80 : 0)));
      value >>= 7;
    } while (value != 0);
    return true;
  }
  std::size_t at() const { return at_; }

 private:
  std::span<std::uint8_t> out_;
  std::size_t at_ = 0;
};

class Reader {
 public:
  Reader(std::span<const std::uint8_t> in, std::size_t end) : in_(in.first(end)) {}
  bool ok() const { return ok_; }
  bool done() const { return at_ == in_.size(); }
  std::uint8_t byte() {
    if (at_ >= in_.size()) {
      ok_ = false;
      return 0;
    }
    return in_[at_++];
  }
  std::uint64_t number(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{byte()} << (8 * i);
    return value;
  }
  std::uint64_t varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = byte();
      value |= std::uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return value;
    }
    ok_ = false;
    return 0;
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

std::string framesBeyondBound(const std::string& what, std::uint64_t frames) {
  return what + " has " + std::to_string(frames) + " frames, more than a state may hold (" +
         std::to_string(kMaxStateFrames) + ", about an hour)";
}

}  // namespace

std::uint32_t fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

std::string encodeState(const SaveState& state, std::span<std::uint8_t> out) {
  if (out.size() < kStateBytes) return "the frontend's buffer is smaller than a state";
  std::fill(out.begin(), out.begin() + kStateBytes, 0);
  Writer body(out.subspan(kHeaderBytes, kStateBytes - kHeaderBytes));
  std::uint64_t frame = 0;
  for (const FrameKey& entry : state.keys) {
    const bool isBreak = entry.key.isBreak();
    bool fits = body.varint((entry.frame - frame) << 1 | (isBreak ? 1 : 0));
    if (fits && !isBreak) {
      const bool scan = entry.key.code() == 0;
      fits = body.fits(scan ? 2 : 1);
      if (fits) body.byte(entry.key.code());
      if (fits && scan) body.byte(entry.key.scanCode());
    }
    if (!fits) return "the run has too many keys for a state (" + std::to_string(state.keys.size()) + ")";
    frame = entry.frame;
  }
  if (state.frames > kMaxStateFrames) return framesBeyondBound("the run", state.frames);
  Writer header(out.first(kHeaderBytes));
  for (std::uint8_t b : kMagic) header.byte(b);
  header.number(kStateVersion, 2);
  header.number((state.demo ? demoFlag : 0) | (state.script ? scriptFlag : 0), 2);
  header.number(state.scriptHash, 4);
  header.number(state.frames, 8);
  header.number(state.pad.held, 2);
  header.number(static_cast<std::uint16_t>(state.pad.repeating), 2);
  header.number(state.pad.since, 8);
  header.number(state.keys.size(), 4);
  header.number(body.at(), 4);
  return "";
}

std::string decodeState(std::span<const std::uint8_t> in, SaveState& state) {
  if (in.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), in.begin()))
    return "not a save state of this game";
  Reader header(in, kHeaderBytes);
  for (std::size_t i = 0; i < kMagic.size(); ++i) header.byte();
  if (const auto version = header.number(2); version != kStateVersion)
    return "a save state of version " + std::to_string(version) + ", this core reads version " +
           std::to_string(kStateVersion);
  SaveState read;
  const auto flags = header.number(2);
  read.demo = flags & demoFlag;
  read.script = flags & scriptFlag;
  read.scriptHash = static_cast<std::uint32_t>(header.number(4));
  read.frames = header.number(8);
  read.pad.held = static_cast<PadButtons>(header.number(2));
  read.pad.repeating = static_cast<std::int16_t>(header.number(2));
  read.pad.since = header.number(8);
  const auto count = header.number(4);
  const auto bodyBytes = header.number(4);
  if (bodyBytes > in.size() - kHeaderBytes || read.pad.repeating < -1 || read.pad.repeating > 15)
    return "a damaged save state";
  // Checked before anything runs: loading plays every frame again.
  if (read.frames > kMaxStateFrames) return framesBeyondBound("the save state", read.frames);
  Reader body(in.subspan(kHeaderBytes), bodyBytes);
  std::uint64_t frame = 0;
  for (std::uint64_t i = 0; i < count && body.ok(); ++i) {
    const std::uint64_t step = body.varint();
    frame += step >> 1;
    std::optional<Key> key;
    if (step & 1) {
      key = Key::breakKey();
    } else {
      const std::uint8_t code = body.byte();
      key = code != 0 ? Key::character(code) : Key::scan(body.byte());
      if (key->code() == 0 && key->scanCode() == 0) return "a damaged save state";
    }
    if (frame >= read.frames) return "a damaged save state";
    read.keys.push_back({frame, *key});
  }
  if (!body.ok() || !body.done()) return "a damaged save state";
  state = std::move(read);
  return "";
}

}  // namespace rr
