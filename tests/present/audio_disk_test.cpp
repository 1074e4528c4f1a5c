// The whole audio path through SDL, with SDL's disk driver standing in for a
// sound card: it writes every buffer the callback fills to a file, in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "run/real_clock.h"
#include "present/audio_feed.h"
#include "present/audio_output.h"
#include "media/audio_renderer.h"
#include "machine/speaker.h"
#include "tests/media/audio_signal.h"

namespace rr {
namespace {

class AudioDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("rr-audio-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove(file_); }

  // Waits until the disk writer has written `count` samples: it keeps the
  // device's own pace, which a loaded machine slows (a minute as a hang guard).
  void waitForSamples(std::size_t count) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code error;
    while (std::filesystem::file_size(file_, error) / sizeof(float) < count && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::vector<float> written() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<float> samples(std::filesystem::file_size(file_) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    return samples;
  }

  std::filesystem::path file_;
  RealClock clock_;
  std::ostringstream errors_;
};

TEST_F(AudioDisk, WritesTheScheduleAsSound) {
  auto output = AudioOutput::open(clock_, false, errors_);
  ASSERT_TRUE(output) << errors_.str();
  struct Tone {
    int divisor;
    int units;
  };
  const Tone schedule[] = {{toneDivisor(40), 300}, {36, 50}, {toneDivisor(114), 300}, {36, 100},
                           {toneDivisor(40), 16}};
  // Nothing waits on the clock here, so the game's time stands still; the
  // schedule follows the wall clock as it would during play.
  const double opened = clock_.wallNow();
  double start = opened + 10;
  for (const Tone& tone : schedule) {
    output->play(start, tone.divisor, tone.units);
    start += tone.units;
  }
  // Until the device has taken the whole schedule and some silence after it.
  waitForSamples(static_cast<std::size_t>((start - opened + 60) * kSamplesPerUnit) + AudioFeed::kLatencySamples);
  output.reset();

  const auto samples = written();
  const auto runs = test::soundRuns(samples);
  ASSERT_EQ(runs.size(), 3u) << "the 32767 Hz tones must be silent";
  struct Expect {
    test::Run run;
    double hz;
    int units;
  };
  const Expect expected[] = {{runs[0], kBaseClockHz / toneDivisor(40), 300},
                             {runs[1], kBaseClockHz / toneDivisor(114), 300},
                             {runs[2], kBaseClockHz / toneDivisor(40), 16}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.units);
    const auto length = static_cast<double>(e.run.end - e.run.first);
    EXPECT_NEAR(length, e.units * kSamplesPerUnit, 1.0);
    if (e.units > 16) {
      const std::span<const float> tone(samples.data() + e.run.first, e.run.end - e.run.first);
      EXPECT_NEAR(test::measuredHz(tone, kAudioRate), e.hz, e.hz * 0.01);
    }
  }
  // The silences between are where the feed takes up the gap between the
  // disk writer's pace and the clock, and that pace follows the machine's load:
  // here they only have to be there. Their exact lengths are the feed's own
  // tests', on a clock the test controls.
  EXPECT_GT(runs[1].first, runs[0].end);
  EXPECT_GT(runs[2].first, runs[1].end);
  EXPECT_EQ(errors_.str(), "");
}

// Muted, no stream runs (the disk writer writes nothing); sound on, one
// does, and the tone it plays is where the game's time then stands.
TEST_F(AudioDisk, MutedRunsNoStream) {
  auto output = AudioOutput::open(clock_, true, errors_);
  ASSERT_TRUE(output);
  EXPECT_TRUE(output->muted());
  EXPECT_FALSE(output->streaming());
  output->play(clock_.wallNow() + 10, toneDivisor(114), 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(file_)) << "a muted stream ran";

  output->setMuted(false, errors_);
  EXPECT_TRUE(output->streaming());
  const double start = clock_.wallNow() + 10;
  output->play(start, toneDivisor(114), 100);
  waitForSamples(static_cast<std::size_t>(160 * kSamplesPerUnit) + AudioFeed::kLatencySamples);
  output->setMuted(true, errors_);
  EXPECT_FALSE(output->streaming());
  output.reset();
  const auto runs = test::soundRuns(written());
  ASSERT_EQ(runs.size(), 1u) << "the tone asked for while muted must not sound";
  EXPECT_NEAR(static_cast<double>(runs[0].end - runs[0].first), 100 * kSamplesPerUnit, 1.0);
  EXPECT_EQ(errors_.str(), "");
}

TEST_F(AudioDisk, LostDeviceIsAnnouncedOnceAndIgnoredAfter) {
  auto output = AudioOutput::open(clock_, false, errors_);
  ASSERT_TRUE(output);
  output->checkDevice(errors_);
  output->deviceRemoved(output->deviceId() + 1, errors_);
  EXPECT_EQ(errors_.str(), "") << "a working device, or another one removed";
  output->deviceRemoved(output->deviceId(), errors_);
  output->deviceRemoved(output->deviceId(), errors_);
  output->checkDevice(errors_);
  output->play(clock_.now(), toneDivisor(114), 20);
  output->silence(clock_.now());
  EXPECT_EQ(errors_.str(), "ramp-rider: audio device lost; playing on without sound\n");
}

TEST_F(AudioDisk, NoDeviceMeansSilentPlayAndOneLine) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(AudioOutput::open(clock_, false, errors_), nullptr);
  const std::string said = errors_.str();
  EXPECT_TRUE(said.starts_with("ramp-rider: no audio device ("));
  EXPECT_TRUE(said.ends_with("); playing without sound\n"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

}  // namespace
}  // namespace rr
