/*
 * Starts a child program that reads its input from a pipe and logs its errors to a temporary file.
 * write() feeds the pipe, finish() closes it, waits for the child and turns status and log into an
 * error text, empty on success. An object destroyed before finish() has reaped the child
 * terminates it instead.
 */
#include "media/export/ffmpeg_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "media/export/export_file.h"
#include "sys/write_all.h"

extern char** environ;

namespace rr {
namespace {

// The child's pipe is larger than the default so that one picture fits.
constexpr int kPipeBytes = 1 << 20;

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

std::unique_ptr<FfmpegProcess> FfmpegProcess::start(const std::string& program,
                                                    const std::vector<std::string>& arguments, std::string& error) {
  // A write to a child that has died must fail with EPIPE, not end this program.
  signal(SIGPIPE, SIG_IGN);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return error = std::string("cannot make a pipe: ") + std::strerror(errno), nullptr;
  fcntl(pipeEnds[1], F_SETPIPE_SZ, kPipeBytes);
  FILE* logFile = std::tmpfile();
  if (logFile == nullptr) {
    error = std::string("cannot make a temporary file: ") + std::strerror(errno);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return nullptr;
  }
  // The duplicate keeps the temporary file open after fclose. Numbering from 3 up keeps it clear
  // of the standard descriptors replaced in the child.
  const int log = fcntl(fileno(logFile), F_DUPFD_CLOEXEC, 3);
  std::fclose(logFile);

  SpawnSetup setup;
  // The originals are close-on-exec, but the copies made by dup2 are not, so the child keeps just
  // 0, 1 and 2 of these.
  posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[0], 0);
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, log, 2);
  // An ignored signal stays ignored across exec, so SIGPIPE is put back to its default for the
  // child.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  // While this process held a read end itself, a write after the child's death would not fail with
  // EPIPE and could block on a full pipe.
  close(pipeEnds[0]);
  if (failed != 0) {
    error = "cannot run " + program + ": " + std::strerror(failed);
    if (failed == ENOENT) error += " (FFmpeg makes the videos: install the ffmpeg package)";
    close(pipeEnds[1]);
    close(log);
    return nullptr;
  }
  return std::unique_ptr<FfmpegProcess>(new FfmpegProcess(program, pid, pipeEnds[1], log));
}

FfmpegProcess::FfmpegProcess(std::string program, pid_t pid, int input, int log)
    : program_(std::move(program)), pid_(pid), input_(input), log_(log) {}

FfmpegProcess::~FfmpegProcess() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    // Abandoned midway: the child must not finish a file nobody will keep.
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (log_ >= 0) close(log_);
}

bool FfmpegProcess::write(std::string_view bytes) {
  return input_ >= 0 && writeAll(input_, bytes.data(), bytes.size()) == 0;
}

std::string FfmpegProcess::lastMessage() const {
  std::string text;
  char buffer[4096];
  off_t at = 0;
  // The child's stderr shares this descriptor's file offset; pread leaves that offset alone.
  for (ssize_t got; (got = pread(log_, buffer, sizeof buffer, at)) > 0; at += got) {
    text.append(buffer, static_cast<std::size_t>(got));
    keepTail(text);
  }
  return lastLineOf(std::move(text));
}

std::string FfmpegProcess::finish() {
  // The child sees end of input only once this end is closed; waiting first could leave both
  // processes waiting for each other.
  close(input_);
  input_ = -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return program_ + " could not be waited for: " + std::strerror(errno);
  }
  // The child is reaped, so the destructor must not signal a number the system may reuse.
  pid_ = -1;
  // FFmpeg says only errors here, and some (a file that could not be closed)
  // leave its status at 0: any message is a failure.
  const std::string message = lastMessage();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && message.empty()) return {};
  std::string why = WIFSIGNALED(status)       ? std::string("ended by signal: ") + strsignal(WTERMSIG(status))
                    : WEXITSTATUS(status) != 0 ? "failed (status " + std::to_string(WEXITSTATUS(status)) + ")"
                                               : "failed";
  // Status 1 with the message "bad size" gives "ffmpeg failed (status 1): bad size" when the
  // program is "ffmpeg".
  if (!message.empty()) why += ": " + message;
  return program_ + " " + why;
}

}  // namespace rr
