/*
 * Checks checkRunFilesOf, which takes a run's input and output paths and returns a refusal, or an
 * empty string when it accepts them. Two tables pair each option's name with a function that
 * reaches its path field, so a test can fill any field and build the expected message from the
 * same entry. The overwrite test needs a real file and a symlink to it; the others only pass
 * names.
 */
#include "run/run_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace rr {
namespace {

namespace fs = std::filesystem;

class RunFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's in place, so it needs a writable string, and
    // dir is set only after it has succeeded.
    std::string pattern = (fs::temp_directory_path() / "rr-run-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
};

using InputSlot = std::function<std::string&(RunInputs&)>;
using OutputSlot = std::function<std::string&(RunOutputs&)>;

// The explicit std::string& return type matters: without it the lambda would return a copy, and
// the tests could not set the field through the slot.
const std::pair<const char*, InputSlot> kInputs[] = {
    {"--keys", [](RunInputs& r) -> std::string& { return r.keysPath; }},
    {"--replay", [](RunInputs& r) -> std::string& { return r.replayPath; }},
    {"--config", [](RunInputs& r) -> std::string& { return r.settingsPath; }},
};
// In the order the run lists them, which a clash message follows.
const std::pair<const char*, OutputSlot> kOutputs[] = {
    {"--video", [](RunOutputs& w) -> std::string& { return w.exportTo.videoPath; }},
    {"--audio", [](RunOutputs& w) -> std::string& { return w.exportTo.audioPath; }},
    {"--trace", [](RunOutputs& w) -> std::string& { return w.tracePath; }},
    {"--screenshot", [](RunOutputs& w) -> std::string& { return w.screenshotPath; }},
    {"--record", [](RunOutputs& w) -> std::string& { return w.recordPath; }},
};

// Every input against every output: the output on the input's file (by its
// name, and through a symlink) is refused naming both options, and the input
// is left as it was.
TEST_F(RunFiles, NoOutputLandsOnAnyInput) {
  const fs::path input = dir / "input.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before any
  // check runs.
  std::ofstream(input) << "scale = 2\n";
  fs::create_symlink(input, dir / "link");
  for (const auto& [inOption, inSlot] : kInputs) {
    for (const auto& [outOption, outSlot] : kOutputs) {
      // Three inputs, five outputs and two spellings of the path make 30 combinations.
      for (const fs::path& outPath : {input, dir / "link"}) {
        RunInputs reads;
        RunOutputs writes;
        inSlot(reads) = input.string();
        outSlot(writes) = outPath.string();
        std::string expected = outPath.string() + ": " + outOption + " would overwrite the " + inOption + " input";
        // The second path is named only when the output was spelled differently from the input, as
        // with the symlink.
        if (outPath != input) expected += " (also given as " + input.string() + ")";
        // Neither input.txt nor link has an ending that --video takes, yet the overwrite message
        // is expected, so this check has to come before the one on extensions.
        EXPECT_EQ(checkRunFilesOf(reads, writes), expected) << inOption << " " << outOption;
      }
    }
  }
  // Reading the file back shows that checking the outputs neither truncated nor wrote to it.
  std::ifstream in(input);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "scale = 2\n");
}

// Every pair of outputs on one file is refused; apart, they pass.
TEST_F(RunFiles, NoTwoOutputsShareAFile) {
  for (std::size_t a = 0; a < std::size(kOutputs); ++a) {
    // Starting at a + 1 visits each of the ten pairs once and keeps a as the earlier table entry,
    // which the message names first.
    for (std::size_t b = a + 1; b < std::size(kOutputs); ++b) {
      RunOutputs writes;
      kOutputs[a].second(writes) = (dir / "same").string();
      kOutputs[b].second(writes) = (dir / "same").string();
      EXPECT_EQ(checkRunFilesOf({}, writes), (dir / "same").string() + ": " + kOutputs[a].first + " and " +
                                                 kOutputs[b].first + " name the same file");
    }
  }
  // Each name has an ending its format accepts, so an empty result shows that distinct paths pass
  // both kinds of check.
  RunOutputs apart;
  apart.tracePath = (dir / "t").string();
  apart.screenshotPath = (dir / "s.png").string();
  apart.recordPath = (dir / "r.keys").string();
  apart.exportTo.videoPath = (dir / "v.gif").string();
  apart.exportTo.audioPath = (dir / "a.wav").string();
  EXPECT_EQ(checkRunFilesOf({}, apart), "");
}

// An output whose name has an extension must have its format's; a name
// without one (standard output, a device) is taken as it is.
TEST_F(RunFiles, AnExtensionMustMatchTheFormat) {
  const std::string d = dir.string() + "/";
  const struct {
    const char* option;
    std::string path;
    std::string refusal;  // "" = accepted
  } cases[] = {
      {"--screenshot", d + "shot.png", ""},
      {"--screenshot", d + "SHOT.PNG", ""},
      {"--screenshot", d + "shot", ""},
      {"--screenshot", "-", ""},
      {"--screenshot", d + ".hidden", ""},
      {"--screenshot", d + "shot.jpg",
       d + "shot.jpg: --screenshot writes a PNG picture, so the name must end in .png (or have no extension)"},
      {"--audio", d + "sound.wav", ""},
      {"--audio", "/dev/null", ""},
      {"--audio", d + "sound.mp3",
       d + "sound.mp3: --audio writes a WAV file, so the name must end in .wav (or have no extension)"},
      {"--video", d + "clip.mkv", ""},
      {"--video", d + "clip", d + "clip: unknown kind of video (the name must end in .mp4, .mkv or .gif)"},
      {"--trace", d + "trace.png", ""},
      {"--record", d + "game.wav", ""},
  };
  for (const auto& c : cases) {
    RunOutputs writes;
    // The view compares characters, not pointers. A case whose option matches no table entry would
    // set no path at all, so the spelling must be the same in both tables.
    for (const auto& [option, slot] : kOutputs)
      if (std::string_view(option) == c.option) slot(writes) = c.path;
    EXPECT_EQ(checkRunFilesOf({}, writes), c.refusal) << c.option << " " << c.path;
  }
}

}  // namespace
}  // namespace rr
