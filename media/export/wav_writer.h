#pragma once
// The run's sound alone as a WAV file: mono 32-bit float samples at the
// renderer's rate, exactly as the renderer made them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rr {

class ExportFile;

class WavWriter {
 public:
  // Null and an error text when the destination cannot be written.
  static std::unique_ptr<WavWriter> start(const std::string& path, std::string& error);
  ~WavWriter();

  void write(std::span<const float> samples);
  // Completes the header and puts the file in place; an error text, empty on success.
  std::string finish();

 private:
  explicit WavWriter(std::unique_ptr<ExportFile> output);
  void flush();

  std::unique_ptr<ExportFile> output_;
  std::vector<float> buffer_;
  std::uint64_t samples_ = 0;
  std::string error_;
};

// The 58-byte header of a float WAV file holding so many mono samples.
std::vector<std::uint8_t> wavHeader(std::uint64_t samples, int rate);

}  // namespace rr
