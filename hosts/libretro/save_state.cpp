/*
 * Packs a run's inputs into a block of fixed size and reads them back. A 40-byte header holds the
 * run's facts and the body's length; the body holds the keys, each as the frames since the key
 * before it and then its code. Both functions must go through the fields in the same order, and
 * both refuse a run over the frame limit.
 */
#include "hosts/libretro/save_state.h"

#include <algorithm>
#include <array>
#include <optional>

#include "media/packed_bytes.h"

namespace rr {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'R', 'R', 'S', 'T'};
constexpr std::size_t kHeaderBytes = 40;
enum Flags : std::uint16_t { demoFlag = 1, scriptFlag = 2 };

std::string framesBeyondBound(const std::string& what, std::uint64_t frames) {
  return what + " has " + std::to_string(frames) + " frames, more than a state may hold (" +
         std::to_string(kMaxStateFrames) + ", about an hour)";
}

}  // namespace

std::string encodeState(const SaveState& state, std::span<std::uint8_t> out) {
  if (out.size() < kStateBytes) return "the frontend's buffer is smaller than a state";
  std::vector<std::uint8_t> body;
  std::uint64_t frame = 0;
  for (const FrameKey& entry : state.keys) {
    const bool isBreak = entry.key.isBreak();
    // The low bit marks the break key, the rest is the step from the last key's frame: keys at 10
    // and 25 write 20 and 30, a break at 25 writes 31. The keys must be in frame order, or the
    // unsigned difference wraps.
    appendVarint(body, (entry.frame - frame) << 1 | (isBreak ? 1 : 0));
    if (!isBreak) {
      body.push_back(entry.key.code());
      // A code of 0 tells the reader that a scan code follows.
      if (entry.key.code() == 0) body.push_back(entry.key.scanCode());
    }
    if (body.size() > kStateBytes - kHeaderBytes)
      return "the run has too many keys for a state (" + std::to_string(state.keys.size()) + ")";
    frame = entry.frame;
  }
  if (state.frames > kMaxStateFrames) return framesBeyondBound("the run", state.frames);
  std::vector<std::uint8_t> header(kMagic.begin(), kMagic.end());
  appendNumber(header, kStateVersion, 2);
  appendNumber(header, (state.demo ? demoFlag : 0) | (state.script ? scriptFlag : 0), 2);
  appendNumber(header, state.scriptHash, 4);
  appendNumber(header, state.frames, 8);
  appendNumber(header, state.pad.held, 2);
  // No button, -1, is stored as 0xFFFF; decodeState gets it back through int16_t.
  appendNumber(header, static_cast<std::uint16_t>(state.pad.repeating), 2);
  appendNumber(header, state.pad.since, 8);
  appendNumber(header, state.keys.size(), 4);
  appendNumber(header, body.size(), 4);
  // Zeros after the body make equal states equal byte for byte, whatever the buffer held.
  std::fill(out.begin(), out.begin() + kStateBytes, 0);
  std::copy(header.begin(), header.end(), out.begin());
  std::copy(body.begin(), body.end(), out.begin() + kHeaderBytes);
  return "";
}

std::string decodeState(std::span<const std::uint8_t> in, SaveState& state) {
  if (in.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), in.begin()))
    return "not a save state of this game";
  ByteReader header(in.first(kHeaderBytes));
  for (std::size_t i = 0; i < kMagic.size(); ++i) header.byte();
  if (const auto version = header.number(2); version != kStateVersion)
    return "a save state of version " + std::to_string(version) + ", this core reads version " +
           std::to_string(kStateVersion);
  // Filled apart from `state`, which stays as it was when a check below fails.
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
  // The size check above keeps this subtraction from wrapping. padKeys shifts by the repeating
  // button, so it must be -1 or 0 to 15.
  if (bodyBytes > in.size() - kHeaderBytes || read.pad.repeating < -1 || read.pad.repeating > 15)
    return "a damaged save state";
  // Checked before anything runs: loading plays every frame again.
  if (read.frames > kMaxStateFrames) return framesBeyondBound("the save state", read.frames);
  ByteReader body(in.subspan(kHeaderBytes, bodyBytes));
  std::uint64_t frame = 0;
  // The count comes from the bytes, so the loop also ends when the body runs out.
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
    // Frames count from 0: a run of 100 may have a key at 99, not at 100.
    if (frame >= read.frames) return "a damaged save state";
    read.keys.push_back({frame, *key});
  }
  // The count and the body's length must agree: bytes left over are refused as well as missing
  // ones.
  if (!body.ok() || !body.done()) return "a damaged save state";
  state = std::move(read);
  return "";
}

}  // namespace rr
