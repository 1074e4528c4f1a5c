#pragma once
// FFmpeg as a child process: started without a shell, its arguments as a
// vector, fed through a pipe on its standard input. Its messages go to an
// unnamed temporary file, read back only when it fails, so a chatty child can
// never block on a full pipe while we block on feeding it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace rr {

class FfmpegProcess {
 public:
  // Runs `program` (looked up in PATH) with these arguments; null and an
  // error text when it cannot be started.
  static std::unique_ptr<FfmpegProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                              std::string& error);
  ~FfmpegProcess();
  FfmpegProcess(const FfmpegProcess&) = delete;
  FfmpegProcess& operator=(const FfmpegProcess&) = delete;

  // Feeds bytes; false once the child has stopped reading (it failed).
  bool write(std::string_view bytes);
  // Ends the input and waits for the child; an error text (its last message)
  // when it failed or said anything at all (it is asked for errors only),
  // empty on success.
  std::string finish();

 private:
  FfmpegProcess(std::string program, pid_t pid, int input, int log);
  std::string lastMessage() const;
  // The child's messages as read so far: the tail kept when they grow long.
  static void keepTail(std::string& text) {
    if (text.size() > 65536) text.erase(0, text.size() - 4096);
  }
  // Their last line, without its line end.
  static std::string lastLineOf(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const auto lineStart = text.find_last_of("\r\n");
    return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
  }

  std::string program_;
  pid_t pid_;
  int input_;
  int log_;
};

}  // namespace rr
