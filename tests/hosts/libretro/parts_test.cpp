// The core's parts: the pad's keys, the save state's format, and a run
// played again to a state.
#include <gtest/gtest.h>

#include <libretro.h>

#include <array>

#include "hosts/libretro/core_run.h"
#include "hosts/libretro/pad_input.h"
#include "hosts/libretro/save_state.h"

namespace rr {
namespace {

constexpr PadButtons bit(unsigned id) { return static_cast<PadButtons>(1u << id); }
constexpr PadButtons kSelect = bit(RETRO_DEVICE_ID_JOYPAD_SELECT), kStart = bit(RETRO_DEVICE_ID_JOYPAD_START),
                     kRight = bit(RETRO_DEVICE_ID_JOYPAD_RIGHT), kL = bit(RETRO_DEVICE_ID_JOYPAD_L),
                     kA = bit(RETRO_DEVICE_ID_JOYPAD_A);

// Break is spelled ^C, so a case's keys can be compared as one string.
std::string typed(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& key : keys) out += key.isBreak() ? std::string("^C") : key.text();
  return out;
}

TEST(PadKeys, ButtonsTypeTheirKeysOnceEachPress) {
  struct Case {
    const char* name;
    std::vector<PadButtons> frames;
    std::string keys;
  };
  const Case cases[] = {
      {"A, then Start", {kA, 0, kStart}, "  "},
      {"held is one key until it repeats", {kRight, kRight, kRight}, "6"},
      {"two buttons at once", {kRight | kL}, "64"},
      {"Select then Start breaks", {kSelect, kSelect | kStart}, "^C"},
      {"Start then Select breaks", {kStart, kStart | kSelect}, " ^C"},
      {"both together break", {kSelect | kStart, kSelect | kStart, 0}, "^C"},
  };
  for (const Case& c : cases) {
    PadState state;
    PadRules rules{defaultBindings()};
    std::string keys;
    for (std::size_t f = 0; f < c.frames.size(); ++f) keys += typed(padKeys(state, c.frames[f], f, rules));
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

// The pad goes by the bindings, as the window's and the page's do: buttons
// moved to the throttle type its keys, and a button taken from it types nothing.
TEST(PadKeys, ButtonsFollowTheBindings) {
  Bindings bindings = defaultBindings();
  bindings.buttonsFor(Action::throttleUp) = {"a"};
  PadRules rules{bindings};
  PadState state;
  std::string keys;
  for (const PadButtons frame : {kA, PadButtons{0}, kRight, PadButtons{0}, kL}) keys += typed(padKeys(state, frame, 0, rules));
  EXPECT_EQ(keys, "64");
}

// A held button repeats as a held key: after half a second, then ten a second.
TEST(PadKeys, AHeldButtonRepeatsByFrames) {
  PadState state;
  PadRules rules{defaultBindings()};
  std::vector<std::uint64_t> at;
  for (std::uint64_t f = 100; f < 160; ++f)
    if (!padKeys(state, kRight, f, rules).empty()) at.push_back(f);
  EXPECT_EQ(at, (std::vector<std::uint64_t>{100, 130, 136, 142, 148, 154}));
  EXPECT_TRUE(padKeys(state, 0, 160, rules).empty());
  EXPECT_EQ(state.repeating, -1);
}

// Keys at the edges: two in frame 0, which must keep their order, and one in frame 99999, the last
// before the count of 100000.
SaveState sample() {
  SaveState state;
  state.script = true;
  state.scriptHash = 0xdeadbeef;
  state.frames = 100000;
  state.pad = {kRight, RETRO_DEVICE_ID_JOYPAD_RIGHT, 99000};
  state.keys = {{0, Key::character(' ')}, {0, Key::breakKey()}, {70, Key::scan(pcScan::left)},
                {99999, Key::character(255)}};
  return state;
}

TEST(SaveStateFormat, RoundTripsInAFixedSize) {
  std::vector<std::uint8_t> bytes(kStateBytes);
  ASSERT_EQ(encodeState(sample(), bytes), "");
  // The header is documented byte for byte: magic, version 1, flags.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RRST");
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[6], 2);
  SaveState read;
  ASSERT_EQ(decodeState(bytes, read), "");
  EXPECT_EQ(read, sample());
}

// Each case spoils one field of a good state and looks for a part of the message, so a refusal for
// another reason fails.
TEST(SaveStateFormat, RefusesWhatIsNotAStateOfThisVersion) {
  std::vector<std::uint8_t> good(kStateBytes);
  ASSERT_EQ(encodeState(sample(), good), "");
  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    const char* says;
  };
  const Case cases[] = {
      {"another magic", 0, 'X', "not a save state"},
      {"a later version", 4, 2, "version 2"},
      {"a key past the frames", 12, 1, "damaged"},  // frames cut to 1
      {"a body longer than the state", 39, 0xff, "damaged"},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    bytes[c.at] = c.value;
    // The frame count starts at byte 12, low byte first, so clearing 13 to 19 leaves exactly 1 and
    // the keys at 70 and 99999 lie past it.
    if (c.at == 12) std::fill(bytes.begin() + 13, bytes.begin() + 20, 0);
    SaveState read;
    EXPECT_NE(decodeState(bytes, read).find(c.says), std::string::npos) << c.name;
  }
  SaveState read;
  // Ten bytes end before the frame count, so the length must be checked before the fields are
  // read.
  EXPECT_NE(decodeState(std::span(good).first(10), read), "");
}

// The state has a fixed size, so 40000 keys must be refused with a message and not cut to fit.
TEST(SaveStateFormat, ARunTooLongForAStateSaysSo) {
  SaveState state;
  state.frames = 1'000'000;
  for (std::uint64_t f = 0; f < 40000; ++f) state.keys.push_back({f * 30, Key::character('6')});
  std::vector<std::uint8_t> bytes(kStateBytes);
  EXPECT_NE(encodeState(state, bytes).find("too many keys"), std::string::npos);
}

// Loading plays every frame again: a state may claim no more frames than the
// longest run (a headless run's time limit), checked before anything runs.
TEST(SaveStateFormat, FramesAreBoundedByTheLongestRun) {
  EXPECT_EQ(kMaxStateFrames, 215976u);  // 2 097 152 tone units, rounded up to a frame
  struct Case {
    std::uint64_t frames;
    bool loads;
  };
  for (const Case c : {Case{kMaxStateFrames, true}, Case{kMaxStateFrames + 1, false}, Case{1'000'000'000'000, false}}) {
    SaveState state;
    state.frames = c.frames;
    std::vector<std::uint8_t> bytes(kStateBytes);
    const std::string made = encodeState(state, bytes);
    EXPECT_EQ(made.empty(), c.loads) << c.frames << ": " << made;
    if (!c.loads) {
      EXPECT_NE(made.find("more than a state may hold"), std::string::npos) << made;
      // The same state written by hand, in the documented layout.
      ASSERT_EQ(encodeState(SaveState{}, bytes), "");
      for (int i = 0; i < 8; ++i) bytes[12 + i] = static_cast<std::uint8_t>(c.frames >> (8 * i));
    }
    SaveState read;
    const std::string error = decodeState(bytes, read);
    EXPECT_EQ(error.empty(), c.loads) << c.frames;
    if (!c.loads) {
      EXPECT_NE(error.find(std::to_string(c.frames) + " frames, more than a state may hold"), std::string::npos) << error;
    }
  }
}

// A state loaded mid-game plays the same run again, on its own thread, from
// its start to the state's frame: the same picture and sound as a run that
// went there straight, whatever the run had played since, and again after.
TEST(CoreRunLoad, PlaysTheSameRunAgainToTheState) {
  GameThread thread;
  std::string error;
  const auto run = CoreRun::start({}, thread, error);
  ASSERT_TRUE(run) << error;
  constexpr std::uint64_t kAt = 400;
  auto playTo = [](CoreRun& r, std::uint64_t frame) {
    while (r.frames() < frame) {
      if (r.frames() == 10 || r.frames() == 20) r.press(Key::character(' '));
      if (r.frames() >= 30 && r.frames() % 40 == 0) r.press(Key::character('6'));
      r.runFrame();
    }
  };
  using Sound = std::array<float, CoreRun::kSamplesPerFrame>;
  auto seen = [](CoreRun& r) {
    Sound sound;
    r.lastFrameSound(sound);
    return std::make_pair(r.picture(), sound);
  };
  playTo(*run, kAt);
  const auto keys = run->keys();
  const auto there = seen(*run);
  playTo(*run, kAt + 300);
  ASSERT_NE(seen(*run).first, there.first) << "the picture must have moved on";
  for (int again = 0; again < 2; ++again) {
    SCOPED_TRACE(again);
    ASSERT_TRUE(run->load(keys, kAt));
    EXPECT_EQ(run->frames(), kAt);
    EXPECT_EQ(run->keys(), keys);
    EXPECT_TRUE(seen(*run) == there);
    playTo(*run, kAt + 50);
  }
}

}  // namespace
}  // namespace rr
