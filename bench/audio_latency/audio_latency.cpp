// audio_latency: the game's sound through a real sound server. Starts a
// PulseAudio server of its own (a private runtime folder, one null sink),
// plays tones through the window's sound output and SDL's PulseAudio driver,
// records the sink's monitor with parec and prints, for each tone, the time
// from the game's request to its first sample at the sink; then the gaps
// inside the tones and the server's underruns. With --load every core is kept
// busy by other processes meanwhile.
//
//   audio_latency [TONES] [--load]     (default 40 tones)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "machine/clock.h"
#include "media/audio_renderer.h"
#include "present/audio_feed.h"
#include "present/audio_output.h"
#include "run/time_map.h"

namespace {

using Steady = std::chrono::steady_clock;
const Steady::time_point kStart = Steady::now();
double secondsNow() { return std::chrono::duration<double>(Steady::now() - kStart).count(); }

// The game's time as a real-time run maps it: tone units since the start,
// never held.
class WallClock : public rr::TimeMap {
 public:
  double now() { return secondsNow() / rr::kUnitSeconds; }
  double gameNow() override { return now(); }
  double heldUnits() override { return 0; }
};

pid_t spawn(const std::vector<std::string>& args, int out = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (out >= 0) ::dup2(out, 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// What the monitor brought: each sound's start (in seconds on kStart's clock,
// at the sample, from when its chunk arrived) and the silences inside sounds.
struct Recording {
  std::atomic<int> chunks{0};
  std::mutex mutex;
  std::vector<double> onsets;
  std::vector<double> gaps;  // lengths in ms of silences of 1 to 20 ms between sound
};

void readMonitor(int fd, Recording& rec, std::atomic<bool>& done) {
  std::vector<float> chunk(480);
  std::int64_t quietRun = 1 << 20;  // samples of silence so far
  while (!done) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size() * sizeof(float));
    if (got <= 0) break;
    const double arrived = secondsNow();
    ++rec.chunks;
    const std::size_t n = static_cast<std::size_t>(got) / sizeof(float);
    for (std::size_t i = 0; i < n; ++i) {
      const bool sound = std::fabs(chunk[i]) > 1e-3f;
      if (!sound) {
        ++quietRun;
        continue;
      }
      if (quietRun >= rr::kAudioRate / 50) {  // 20 ms of silence before: a new tone
        std::lock_guard lock(rec.mutex);
        rec.onsets.push_back(arrived - static_cast<double>(n - i) / rr::kAudioRate);
      } else if (quietRun >= rr::kAudioRate / 1000) {
        std::lock_guard lock(rec.mutex);
        rec.gaps.push_back(1000.0 * static_cast<double>(quietRun) / rr::kAudioRate);
      }
      quietRun = 0;
    }
  }
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
  int tones = 40;
  bool load = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--load") == 0) load = true;
    else if ((tones = std::atoi(argv[i])) < 1) {
      std::fprintf(stderr, "usage: audio_latency [TONES] [--load]\n");
      return 2;
    }
  }
  char folder[] = "/tmp/rr-pulse-XXXXXX";
  if (!::mkdtemp(folder)) return 2;
  const std::string dir = folder;
  for (const char* name : {"PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "XDG_RUNTIME_DIR", "HOME"})
    ::setenv(name, dir.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + dir + "/native").c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  const pid_t server = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                              "--log-target=file:" + dir + "/log", "--log-level=debug",
                              "-L", "module-native-protocol-unix socket=" + dir + "/native auth-anonymous=1",
                              "-L", "module-null-sink sink_name=rr_sink rate=48000 channels=1"});
  for (int i = 0; i < 300 && !std::filesystem::exists(dir + "/native"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!std::filesystem::exists(dir + "/native")) {
    std::fprintf(stderr, "audio_latency: PulseAudio did not start (apt-get install pulseaudio pulseaudio-utils)\n");
    stop(server);
    return 2;
  }
  int fds[2];
  if (::pipe(fds) != 0) return 2;
  const pid_t recorder = spawn({"parec", "--device=rr_sink.monitor", "--format=float32le", "--rate=48000",
                                "--channels=1", "--latency-msec=2", "--raw"},
                               fds[1]);
  ::close(fds[1]);
  Recording rec;
  std::atomic<bool> done{false};
  std::thread reader([&] { readMonitor(fds[0], rec, done); });

  std::vector<pid_t> busy;
  if (load)
    for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      busy.push_back(pid);
    }

  WallClock clock;
  auto output = rr::AudioOutput::open(clock, false, std::cerr);
  if (!output) {
    done = true;
    stop(recorder);
    stop(server);
    reader.join();
    return 2;
  }
  // The recorder's stream runs (a hang guard of 10 s), and the sound's settles.
  for (int i = 0; i < 500 && rec.chunks == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // A tone of 440 Hz for 48 units (82 ms), every 300 ms: each one's request
  // is the schedule's "now", as the speaker's is.
  std::vector<double> requests;
  for (int i = 0; i < tones; ++i) {
    const double at = clock.now();
    requests.push_back(at * rr::kUnitSeconds);
    output->play(at, 2712, 48);
    output->silence(at + 48);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  output.reset();
  for (pid_t pid : busy) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
  done = true;
  stop(recorder);
  reader.join();
  stop(server);

  std::vector<double> latencies;
  std::size_t matched = 0;
  {
    std::lock_guard lock(rec.mutex);
    for (double onset : rec.onsets) {
      const auto after = std::upper_bound(requests.begin(), requests.end(), onset);
      if (after == requests.begin()) continue;
      latencies.push_back(1000 * (onset - *(after - 1)));
      ++matched;
    }
  }
  // The server logs each underrun of a playing stream once, as it finds the
  // stream's queue empty ("Implicit underrun"), and "Requested tlength" once
  // per playback stream, with the queue it gave. ("end of underrun" comes for
  // every write until the sink plays again, and twice as a stream starts.)
  long underruns = 0;
  std::string queue;
  {
    std::ifstream log(dir + "/log");
    std::string line;
    while (std::getline(log, line)) {
      if (line.find("plicit underrun of") != std::string::npos) ++underruns;
      if (line.find("Requested tlength") != std::string::npos) {
        queue = line.substr(line.find("tlength"));
      }
    }
  }
  if (!std::getenv("RR_KEEP")) std::filesystem::remove_all(dir); else std::printf("kept %s\n", dir.c_str());
  std::printf("audio_latency: %d tones through PulseAudio (null sink, SDL's pulseaudio driver)%s\n", tones,
              load ? ", every core busy" : "");
  std::printf("  device buffer %d samples, feed lag %lld samples (%.1f ms)\n", rr::AudioOutput::kBufferSamples,
              static_cast<long long>(rr::AudioFeed::kLatencySamples),
              1000.0 * static_cast<double>(rr::AudioFeed::kLatencySamples) / rr::kAudioRate);
  std::printf("  tones heard %zu of %d\n", matched, tones);
  std::printf("  request to first sample at the sink: median %.1f ms, p95 %.1f ms, max %.1f ms (goal p95 < 60 ms: %s)\n",
              percentile(latencies, 0.5), percentile(latencies, 0.95), percentile(latencies, 1.0),
              !latencies.empty() && percentile(latencies, 0.95) < 60 ? "ok" : "MISSED");
  std::printf("  gaps inside tones %zu, server underruns %ld (the server's queue: %s)\n", rec.gaps.size(), underruns,
              queue.c_str());
  return 0;
}
