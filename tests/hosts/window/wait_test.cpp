// The event loop's sleep on an X11 display (Xvfb): the game's wake-up, an
// event another thread pushes and one that came before the sleep each end it,
// and a wake-up is taken once. A lost one sleeps out the whole timeout.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "hosts/window/wait.h"
#include "tests/hosts/window/video_on_xvfb.h"

namespace rr {
namespace {

constexpr int kTimeoutMs = 20000;

class EventWaitOnX11 : public test::VideoOnXvfb {
 protected:
  void SetUp() override {
    VideoOnXvfb::SetUp();
    if (!ready()) return;
    window_ = SDL_CreateWindow("wait", 0, 0, 64, 48, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    wakeEvent_ = SDL_RegisterEvents(1);
    wait_.open(window_, wakeEvent_);
    ASSERT_TRUE(wait_.ownSleep()) << "X11 gives its connection";
    drain();
  }
  void TearDown() override {
    wait_.close();
    if (window_) SDL_DestroyWindow(window_);
    VideoOnXvfb::TearDown();
  }
  // What the window's own start put in the queue, and the wake-ups so far.
  void drain() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    wait_.takeWake();
    wait_.takePushed();
  }
  // Runs `action` on another thread after `delayMs` while the loop sleeps;
  // answers whether the sleep ended before its timeout (by far).
  bool sleepThrough(int delayMs, const std::function<void()>& action) {
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      action();
    });
    const auto start = std::chrono::steady_clock::now();
    SDL_Event event;
    wait_.sleep(kTimeoutMs, event);
    const auto slept = std::chrono::steady_clock::now() - start;
    other.join();
    return slept < std::chrono::milliseconds(kTimeoutMs / 2);
  }

  SDL_Window* window_ = nullptr;
  Uint32 wakeEvent_ = 0;
  EventWait wait_;
};

TEST_F(EventWaitOnX11, TheGamesWakeUpEndsTheSleepAndIsTakenOnce) {
  for (const int delayMs : {0, 50}) {
    SCOPED_TRACE(delayMs);
    EXPECT_TRUE(sleepThrough(delayMs, [this] {
      wait_.wake();
      wait_.wake();  // twice before the loop looks: still one
    }));
    EXPECT_TRUE(wait_.takeWake());
    EXPECT_FALSE(wait_.takeWake());
    drain();
  }
}

TEST_F(EventWaitOnX11, AnEventPushedFromAnotherThreadEndsTheSleep) {
  EXPECT_TRUE(sleepThrough(50, [] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }));
  EXPECT_TRUE(wait_.takePushed());
  EXPECT_FALSE(wait_.takeWake()) << "an event is not the game's wake-up";
  SDL_Event event;
  bool quit = false;
  while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
  EXPECT_TRUE(quit);
}

TEST_F(EventWaitOnX11, EventsFromTheLoopsOwnThreadDoNotWakeIt) {
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  EXPECT_FALSE(wait_.takePushed()) << "the loop takes its own events before it sleeps";
}

}  // namespace
}  // namespace rr
