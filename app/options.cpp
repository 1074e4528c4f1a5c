#include "app/options.h"

#include <charconv>

namespace rr {

const char* const kUsage =
    "usage: ramp-rider [--window | --terminal | --headless --keys FILE] [options]";

const char* const kHelp =
    "RAMP-RIDER: set the throttle, take off from the ramp and jump a growing row of buses.\n"
    "\n"
    "usage: ramp-rider [--window | --terminal | --headless --keys FILE] [options]\n"
    "\n"
    "Modes (the default is a window, or the terminal when no display is available):\n"
    "  --window            play in a window with sound\n"
    "  --terminal          play in this terminal, drawn with Unicode characters\n"
    "  --headless          run without display or sound on a virtual clock (needs --keys)\n"
    "\n"
    "Options:\n"
    "  --keys FILE         headless: the key script to play (- for standard input)\n"
    "  --stop-at UNITS     headless: end the run when this many tone units have passed\n"
    "                      (default 2097152, about an hour)\n"
    "  --trace FILE        write one line per service call to FILE (- for standard output)\n"
    "  --screenshot FILE   write the last picture as a PNG when the run ends\n"
    "  --record FILE       write the game as played as a key script\n"
    "  --video FILE        headless: write the run as a video, by the name's ending:\n"
    "                      .mp4 (H.264 and AAC, 1600 x 1200), .mkv (lossless, 320 x 200\n"
    "                      with 5:6 pixels and the exact sound) or .gif (four colours,\n"
    "                      no sound); .mp4 and .mkv need the ffmpeg program\n"
    "  --audio FILE.wav    headless: write the run's sound as a WAV file\n"
    "  --video-scale N     .gif: N screen pixels a raster pixel (default 2: 640 x 400)\n"
    "  --video-fps N       .gif: frames a second, 1 to 50 (default 30)\n"
    "  --video-from UNITS  start the video and the sound this many tone units in"
    "  --replay FILE       play a key script back in real time\n"
    "  --demo              watch the game play itself to the win\n"
    "  --mute              no sound (the timing stays the same)\n"
    "  --fullscreen        start in borderless full screen\n"
    "  --scale N           start with a window N times 320 x 200\n"
    "  --square-pixels     show square pixels instead of the original 4:3 picture\n"
    "  --integer-scale     scale by whole numbers only\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "Keys:\n"
    "  any key             leaves each of the two title screens\n"
    "  4 / 6               throttle down / up one notch\n"
    "  Ctrl+C, Ctrl+Break  the break key: ends the game (three presses in a second\n"
    "                      leave at once, also from a title screen)\n"
    "  Ctrl+M              sound off and on (window)\n"
    "  Alt+Enter, F11      full screen on and off (window)\n"
    "  F12, PrtSc          save a numbered screenshot (window)\n"
    "\n"
    "Exit status: 0 after the win, the break key or closing the window;\n"
    "1 after a fatal error; 2 for a bad command line, key script or terminal.\n";

namespace {

bool parseCount(const std::string& text, long long low, long long high, long long& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && ptr == text.data() + text.size() && !text.empty() && out >= low && out <= high;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  HostOptions& o = cl.host;
  auto setMode = [&](HostOptions::Mode mode, const std::string& arg) {
    if (o.mode != HostOptions::Mode::automatic && o.mode != mode) cl.error = arg + ": only one mode may be given";
    o.mode = mode;
  };
  for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        cl.error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    long long number = 0;
    if (arg == "--help" || arg == "-h") cl.help = true;
    else if (arg == "--version") cl.version = true;
    else if (arg == "--window") setMode(HostOptions::Mode::window, arg);
    else if (arg == "--terminal") setMode(HostOptions::Mode::terminal, arg);
    else if (arg == "--headless") setMode(HostOptions::Mode::headless, arg);
    else if (arg == "--keys") value(o.keysPath);
    else if (arg == "--trace") value(o.tracePath);
    else if (arg == "--screenshot") value(o.screenshotPath);
    else if (arg == "--record") value(o.recordPath);
    else if (arg == "--replay") value(o.replayPath);
    else if (arg == "--video") value(o.videoPath);
    else if (arg == "--audio") value(o.audioPath);
    else if (arg == "--video-scale") {
      if (value(text) && !parseCount(text, 1, 8, number)) cl.error = "--video-scale: '" + text + "' is not a whole number from 1 to 8";
      o.videoScale = static_cast<int>(number);
    } else if (arg == "--video-fps") {
      if (value(text) && !parseCount(text, 1, 50, number)) cl.error = "--video-fps: '" + text + "' is not a whole number from 1 to 50";
      o.videoFps = static_cast<int>(number);
    } else if (arg == "--video-from") {
      if (value(text) && !parseCount(text, 0, (1LL << 53), number)) cl.error = "--video-from: '" + text + "' is not a whole number of tone units";
      o.videoFrom = number;
    } else if (arg == "--stop-at") {
      if (value(text) && !parseCount(text, 0, (1LL << 53), number)) cl.error = "--stop-at: '" + text + "' is not a whole number of tone units";
      o.stopAt = number;
    } else if (arg == "--scale") {
      if (value(text) && !parseCount(text, 1, 16, number)) cl.error = "--scale: '" + text + "' is not a whole number from 1 to 16";
      o.scale = static_cast<int>(number);
    } else if (arg == "--demo") o.demo = true;
    else if (arg == "--mute") o.mute = true;
    else if (arg == "--fullscreen") o.fullscreen = true;
    else if (arg == "--square-pixels") o.squarePixels = true;
    else if (arg == "--integer-scale") o.integerScale = true;
    else cl.error = "unknown option '" + arg + "'";
  }
  if (cl.error.empty() && !cl.help && !cl.version) {
    const bool headless = o.mode == HostOptions::Mode::headless;
    if (headless && o.keysPath.empty() && !o.demo) cl.error = "--headless needs --keys FILE (or --demo)";
    else if (!headless && !o.keysPath.empty()) cl.error = "--keys is for --headless; use --replay to play a script back";
    else if (headless && !o.replayPath.empty()) cl.error = "--replay is for the window and the terminal; use --keys with --headless";
    else if (!o.recordPath.empty() && !o.replayPath.empty()) cl.error = "--record and --replay cannot be used together";
    else if (o.demo && !o.replayPath.empty()) cl.error = "--demo and --replay cannot be used together";
    else if (!headless && (!o.videoPath.empty() || !o.audioPath.empty()))
      cl.error = "--video and --audio are for --headless runs (with --keys FILE or --demo)";
    else if (o.videoPath.empty() && (o.videoScale != 0 || o.videoFps != 0))
      cl.error = "--video-scale and --video-fps need --video FILE.gif";
    else if (o.videoPath.empty() && o.audioPath.empty() && o.videoFrom != 0)
      cl.error = "--video-from needs --video or --audio";
  }
  return cl;
}

}  // namespace rr
