// FFmpeg as a child process on Windows: ffmpeg.exe found on the PATH by
// CreateProcessW, fed through a pipe on its standard input, its messages in
// a temporary file that goes when it is closed. The process handle is kept
// in pid_ (pid_t holds a handle on 64-bit Windows, as _spawn's answer does).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "media/export/ffmpeg_process.h"
#include "sys/files.h"
#include "sys/wide_path.h"
#include "sys/write_all.h"

namespace rr {
namespace {

// Starts a child process whose standard input is a pipe, sends it bytes, and turns its exit status
// and error output into one line of text. start() builds the quoted command line and the three
// standard handles, then hands the surviving ones to the object. The caller then uses write() any
// number of times and finish() once. finish() ends the input, waits and reads the log through
// lastMessage(), while the destructor kills a child that was not finished.
constexpr DWORD kPipeBytes = 1 << 20;

// One argument quoted as the C runtime reads it back: backslashes double
// only before a quote.
void appendQuoted(std::wstring& line, const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  std::size_t slashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Before a quote, n backslashes become 2n+1, the odd one escaping the quote: one backslash and
    // a quote go out as three and a quote. Before other characters they stay as they are.
    line.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    line += c;
  }
  // Trailing backslashes are doubled so the closing quote still closes: a folder ending in one
  // backslash ends in two.
  line.append(slashes * 2, L'\\');
  line += L'"';
}

HANDLE processOf(pid_t pid) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(pid)); }

}  // namespace

std::unique_ptr<FfmpegProcess> FfmpegProcess::start(const std::string& program,
                                                    const std::vector<std::string>& arguments, std::string& error) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, kPipeBytes)) return error = "cannot make a pipe", nullptr;
  // The child must not inherit the write end: holding a copy itself, it would never see its input
  // end, and finish() would wait forever.
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  const std::wstring logName =
      sys::widen(sys::temporaryFolder() + "\\.rr-ffmpeg-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(GetTickCount64()) + ".log");
  HANDLE log = CreateFileW(logName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           &inherited, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE || null == INVALID_HANDLE_VALUE) {
    error = "cannot make a temporary file for " + program + "'s messages";
    for (HANDLE h : {readEnd, writeEnd, log, null})
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return nullptr;
  }
  std::wstring line;
  appendQuoted(line, sys::widen(program));
  for (const std::string& argument : arguments) {
    line += L' ';
    appendQuoted(line, sys::widen(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = null;
  startup.hStdError = log;
  PROCESS_INFORMATION child{};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  // Taken before the CloseHandle calls, which may overwrite the last error.
  const DWORD why = GetLastError();
  // With our copy of the read end gone, a write fails once the child has exited, where it could
  // otherwise block on a full pipe.
  CloseHandle(readEnd);
  CloseHandle(null);
  if (!started) {
    CloseHandle(writeEnd);
    CloseHandle(log);
    error = "cannot run " + program;
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND)
      error += ": " + program + ".exe is not on the PATH (FFmpeg makes the videos: put its bin folder on the PATH)";
    else
      error += " (Windows error " + std::to_string(why) + ")";
    return nullptr;
  }
  CloseHandle(child.hThread);
  // The descriptors take over the handles, so _close() releases them and CloseHandle must not be
  // called on them as well.
  const int input = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), 0);
  const int logFd = _open_osfhandle(reinterpret_cast<intptr_t>(log), _O_RDONLY);
  return std::unique_ptr<FfmpegProcess>(
      new FfmpegProcess(program, static_cast<pid_t>(reinterpret_cast<intptr_t>(child.hProcess)), input, logFd));
}

FfmpegProcess::FfmpegProcess(std::string program, pid_t pid, int input, int log)
    : program_(std::move(program)), pid_(pid), input_(input), log_(log) {}

FfmpegProcess::~FfmpegProcess() {
  if (input_ >= 0) _close(input_);
  if (pid_ != 0) {
    // Abandoned midway: the child must not finish a file nobody will keep.
    TerminateProcess(processOf(pid_), 1);
    // Termination is asynchronous. FfmpegVideo destroys process_ before output_, so this wait
    // ensures the child has ended before the output file's owner goes.
    WaitForSingleObject(processOf(pid_), INFINITE);
    CloseHandle(processOf(pid_));
  }
  if (log_ >= 0) _close(log_);
}

bool FfmpegProcess::write(std::string_view bytes) {
  return input_ >= 0 && writeAll(input_, bytes.data(), bytes.size()) == 0;
}

std::string FfmpegProcess::lastMessage() const {
  std::string text;
  char buffer[4096];
  // The child's inherited handle shares this file position, which its messages have moved forward.
  _lseeki64(log_, 0, SEEK_SET);
  for (int got; (got = _read(log_, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
    keepTail(text);
  }
  return lastLineOf(std::move(text));
}

std::string FfmpegProcess::finish() {
  // Closing comes before the wait, because the child reads until its input ends.
  _close(input_);
  input_ = -1;
  const HANDLE process = processOf(pid_);
  DWORD status = 1;
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &status))
    return program_ + " could not be waited for";
  CloseHandle(process);
  // Tells the destructor that no child is left to kill; the early return above leaves pid_ set, so
  // the destructor still cleans up.
  pid_ = 0;
  // FFmpeg says only errors here: any message is a failure.
  const std::string message = lastMessage();
  if (status == 0 && message.empty()) return {};
  std::string why = status != 0 ? "failed (status " + std::to_string(status) + ")" : "failed";
  if (!message.empty()) why += ": " + message;
  return program_ + " " + why;
}

}  // namespace rr
