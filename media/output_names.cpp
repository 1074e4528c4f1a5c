// What every build of the outputs shares: their error texts, folders and
// the tags that make temporary names unique.
#include "media/output_target.h"
#include "sys/files.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

#include <unistd.h>  // getpid (MinGW has it there too)

namespace rr::output {

std::string failure(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string folderOf(const std::string& path) {
  std::string folder = sys::utf8Of(sys::pathOf(path).parent_path());
  return folder.empty() ? "." : folder;
}

std::string temporaryTag() {
  static std::atomic<std::uint64_t> counter{0};
  thread_local std::mt19937_64 engine([] {
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      seed ^= (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
    } catch (...) {
      // The clock, the process and the counter still tell runs apart.
    }
    return seed ^ (static_cast<std::uint64_t>(::getpid()) << 20) ^ counter.fetch_add(1);
  }());
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string tag;
  for (int i = 0; i < 10; ++i) tag += kAlphabet[engine() % (sizeof kAlphabet - 1)];
  return tag;
}

}  // namespace rr::output
