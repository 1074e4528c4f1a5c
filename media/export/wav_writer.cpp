/*
 * Streams float samples into an export file behind a header whose sizes are known only at the end.
 * The constructor writes a header for zero samples to hold the place, write() gathers samples in a
 * buffer, and flush() counts and writes each bufferful. finish() flushes the rest, writes the true
 * header over the first one and commits the file. The first error stays in error_ and stops
 * further writing, but it reaches the caller only through finish().
 */
#include "media/export/wav_writer.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "media/audio_renderer.h"
#include "media/export/export_file.h"
#include "sys/write_all.h"

namespace rr {
namespace {

// 12 bytes of RIFF and WAVE, 26 of "fmt ", 12 of "fact" and 8 that open "data": a chunk added to
// wavHeader changes this sum.
constexpr std::size_t kHeaderBytes = 58;
constexpr std::size_t kBufferSamples = 1 << 16;
// The sizes in the header are 32-bit.
constexpr std::uint64_t kMaxSamples = (0xFFFFFFFFull - kHeaderBytes) / 4;

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void tag(std::vector<std::uint8_t>& out, const char* name) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(name[i]));
}

}  // namespace

std::vector<std::uint8_t> wavHeader(std::uint64_t samples, int rate) {
  // The cast loses nothing as long as samples is at most kMaxSamples, which flush() checks before
  // the final header is made.
  const auto data = static_cast<std::uint32_t>(samples * 4);
  std::vector<std::uint8_t> out;
  tag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes: one sample gives 58 - 8 + 4 =
  // 54.
  put32(out, static_cast<std::uint32_t>(kHeaderBytes - 8 + data));
  tag(out, "WAVE");
  tag(out, "fmt ");
  put32(out, 18);
  put16(out, 3);  // IEEE float
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(rate));
  put32(out, static_cast<std::uint32_t>(rate * 4));
  put16(out, 4);
  put16(out, 32);
  // No extension follows, but its length field makes the chunk 18 bytes.
  put16(out, 0);
  tag(out, "fact");  // float data needs the count of samples
  put32(out, 4);
  put32(out, static_cast<std::uint32_t>(samples));
  tag(out, "data");
  put32(out, data);
  return out;
}

std::unique_ptr<WavWriter> WavWriter::start(const std::string& path, std::string& error) {
  auto output = ExportFile::create(path, error);
  if (!output) return nullptr;
  return std::unique_ptr<WavWriter>(new WavWriter(std::move(output)));
}

WavWriter::WavWriter(std::unique_ptr<ExportFile> output) : output_(std::move(output)) {
  static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
  const auto header = wavHeader(0, kAudioRate);
  if (const int error = writeAll(output_->fd(), header.data(), header.size())) error_ = std::strerror(error);
  buffer_.reserve(kBufferSamples);
}

WavWriter::~WavWriter() = default;

void WavWriter::write(std::span<const float> samples) {
  for (const float sample : samples) {
    buffer_.push_back(sample);
    if (buffer_.size() == kBufferSamples) flush();
  }
}

void WavWriter::flush() {
  // Counted before the limit is tested, so a buffer that would pass the limit is not written.
  samples_ += buffer_.size();
  if (error_.empty() && samples_ > kMaxSamples) error_ = "the run is too long for a WAV file";
  if (error_.empty())
    if (const int error = writeAll(output_->fd(), buffer_.data(), buffer_.size() * sizeof(float)))
      error_ = std::strerror(error);
  // Emptied after an error too, so a failed export does not keep growing in memory.
  buffer_.clear();
}

std::string WavWriter::finish() {
  flush();
  if (error_.empty()) {
    const auto header = wavHeader(samples_, kAudioRate);
    if (const int error = writeAt(output_->fd(), header.data(), header.size(), 0)) error_ = std::strerror(error);
  }
  if (!error_.empty()) return output_->path() + ": " + error_;
  return output_->commit();
}

}  // namespace rr
