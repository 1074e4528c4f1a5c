#pragma once
// A fixture for tests of the window's parts: SDL's video on an Xvfb server of
// its own, with DISPLAY and SDL_VIDEODRIVER put back afterwards. A test's own
// SetUp calls this one first and goes on only when it neither skipped nor failed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/hosts/window/xvfb_server.h"

namespace rr::test {

class VideoOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.start()) << "Xvfb did not start";
    for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    ::setenv("DISPLAY", server_.display().c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    video_ = true;
  }
  void TearDown() override {
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    server_.stop();
    ::unsetenv("DISPLAY");
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

 private:
  Xvfb server_;
  std::vector<std::pair<std::string, std::string>> saved_;
  bool video_ = false;
};

}  // namespace rr::test
