#pragma once
// A weston compositor of the tests' own, in a private runtime folder: the
// headless backend (no display at all, and no seat), or the X11 backend on an
// Xvfb of its own (a seat with a keyboard and a pointer, as a desktop has).
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/hosts/window/xvfb_server.h"

namespace rr::test {

class Weston {
 public:
  enum class Backend { headless, x11 };
  Weston() = default;
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;
  ~Weston() { stop(); }

  // Extra arguments: "--debug" lets a client take screenshots.
  bool start(Backend backend, const std::string& extra = {}) {
    char folder[] = "/tmp/rr-weston-XXXXXX";
    if (!::mkdtemp(folder)) return false;
    runtime_ = folder;
    ::chmod(folder, 0700);
    if (backend == Backend::x11 && !xvfb_.start()) return false;
    socket_ = "rr-wayland";
    pid_ = ::fork();
    if (pid_ == 0) {
      if (FILE* null = std::fopen("/dev/null", "w")) ::dup2(fileno(null), 1), ::dup2(fileno(null), 2);
      ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
      if (backend == Backend::x11) ::setenv("DISPLAY", xvfb_.display().c_str(), 1);
      const std::string backendArg =
          std::string("--backend=") + (backend == Backend::x11 ? "x11-backend.so" : "headless-backend.so");
      const std::string socketArg = "--socket=" + socket_;
      // An output with room for a 960 x 720 window below the compositor's panel.
      const char* args[] = {"weston", backendArg.c_str(), socketArg.c_str(), "--no-config", "--idle-time=0",
                            "--width=1024", "--height=800", extra.empty() ? nullptr : extra.c_str(), nullptr};
      ::execvp("weston", const_cast<char* const*>(args));
      ::_exit(127);
    }
    // The socket appears once weston listens; a hang guard only.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(runtime_ / socket_)) {
      if (std::chrono::steady_clock::now() > until || ::waitpid(pid_, nullptr, WNOHANG) == pid_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // The compositor goes away (the runtime folder stays until the end).
  void kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  void stop() {
    kill();
    xvfb_.stop();
    std::error_code ignored;
    if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ignored);
    runtime_.clear();
  }
  // The environment a Wayland client needs to reach it.
  const std::filesystem::path& runtimeDir() const { return runtime_; }
  const std::string& socket() const { return socket_; }
  // The X display under the X11 backend ("" for the headless one).
  const std::string& x11Display() const { return xvfb_.display(); }

  // What the compositor shows, as weston's screenshooter saves it (weston
  // started with "--debug"): the PNG's path, or "" when none was written.
  std::filesystem::path screenshot() {
    const std::filesystem::path folder = runtime_ / "shots";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder, ignored);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (FILE* null = std::fopen("/dev/null", "w")) ::dup2(fileno(null), 1), ::dup2(fileno(null), 2);
      if (::chdir(folder.c_str()) != 0) ::_exit(127);
      ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
      ::setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
      ::execlp("weston-screenshooter", "weston-screenshooter", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
      if (entry.path().extension() == ".png") return entry.path();
    return {};
  }

 private:
  pid_t pid_ = -1;
  Xvfb xvfb_;
  std::filesystem::path runtime_;
  std::string socket_;
};

}  // namespace rr::test
