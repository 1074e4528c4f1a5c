#include "media/export/matroska_feed.h"

#include <bit>
#include <cstring>
#include <initializer_list>

namespace rr {
namespace {

// Element identifiers, written with their length marker bits as they appear.
enum : std::uint32_t {
  kEbml = 0x1A45DFA3, kEbmlVersion = 0x4286, kEbmlReadVersion = 0x42F7, kEbmlMaxIdLength = 0x42F2,
  kEbmlMaxSizeLength = 0x42F3, kDocType = 0x4282, kDocTypeVersion = 0x4287, kDocTypeReadVersion = 0x4285,
  kSegment = 0x18538067, kInfo = 0x1549A966, kTimestampScale = 0x2AD7B1, kMuxingApp = 0x4D80,
  kWritingApp = 0x5741, kTracks = 0x1654AE6B, kTrackEntry = 0xAE, kTrackNumber = 0xD7, kTrackUid = 0x73C5,
  kTrackType = 0x83, kFlagLacing = 0x9C, kCodecId = 0x86, kVideo = 0xE0, kPixelWidth = 0xB0,
  kPixelHeight = 0xBA, kColourSpace = 0x2EB524, kAudio = 0xE1, kSamplingFrequency = 0xB5, kChannels = 0x9F,
  kBitDepth = 0x6264, kCluster = 0x1F43B675, kTimestamp = 0xE7, kSimpleBlock = 0xA3,
};

void putId(std::string& out, std::uint32_t id) {
  int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  while (bytes-- > 0) out += static_cast<char>(id >> (8 * bytes));
}

// Sizes always take eight bytes: simple, and allowed by the header's limit.
void putSize(std::string& out, std::uint64_t size) {
  out += '\x01';
  for (int shift = 48; shift >= 0; shift -= 8) out += static_cast<char>(size >> shift);
}

void element(std::string& out, std::uint32_t id, const std::string& body) {
  putId(out, id);
  putSize(out, body.size());
  out += body;
}

std::string uint(std::uint32_t id, std::uint64_t value) {
  std::string body;
  for (int shift = 56; shift >= 0; shift -= 8) body += static_cast<char>(value >> shift);
  std::string out;
  element(out, id, body);
  return out;
}

std::string text(std::uint32_t id, const std::string& value) {
  std::string out;
  element(out, id, value);
  return out;
}

// A float element: the eight bytes of the double, big-endian like the integers.
// (memcpy rather than std::bit_cast, which the web build's library lacks.)
std::string number(std::uint32_t id, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return uint(id, bits);
}

std::string master(std::uint32_t id, std::initializer_list<std::string> children) {
  std::string body;
  for (const std::string& child : children) body += child;
  std::string out;
  element(out, id, body);
  return out;
}

// A cluster of one block: simple, and every block carries its own time.
// Written straight into `out`, whose storage is reused from one block to the next.
void cluster(std::string& out, std::int64_t ms, int track, const void* data, std::size_t bytes) {
  constexpr std::size_t kTimestampBytes = 1 + 8 + 8;
  constexpr std::size_t kBlockHead = 4;  // track, relative time (two bytes), flags
  out.clear();
  putId(out, kCluster);
  putSize(out, kTimestampBytes + 1 + 8 + kBlockHead + bytes);
  putId(out, kTimestamp);
  putSize(out, 8);
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(static_cast<std::uint64_t>(ms) >> shift);
  putId(out, kSimpleBlock);
  putSize(out, kBlockHead + bytes);
  out += static_cast<char>(0x80 | track);  // the track number as a one-byte length-coded integer
  out += '\0';                             // the time relative to the cluster: none
  out += '\0';
  out += '\x80';                           // a key frame
  out.append(static_cast<const char*>(data), bytes);
}

}  // namespace

std::string MatroskaFeed::header(int width, int height, int sampleRate) {
  std::string out = master(kEbml, {uint(kEbmlVersion, 1), uint(kEbmlReadVersion, 1), uint(kEbmlMaxIdLength, 4),
                                   uint(kEbmlMaxSizeLength, 8), text(kDocType, "matroska"),
                                   uint(kDocTypeVersion, 4), uint(kDocTypeReadVersion, 2)});
  putId(out, kSegment);
  out += "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF";  // unknown size: a live stream
  out += master(kInfo, {uint(kTimestampScale, 1'000'000), text(kMuxingApp, "ramp-rider"),
                        text(kWritingApp, "ramp-rider")});
  const std::string video =
      master(kTrackEntry, {uint(kTrackNumber, 1), uint(kTrackUid, 1), uint(kTrackType, 1), uint(kFlagLacing, 0),
                           text(kCodecId, "V_UNCOMPRESSED"),
                           master(kVideo, {uint(kPixelWidth, static_cast<std::uint64_t>(width)),
                                           uint(kPixelHeight, static_cast<std::uint64_t>(height)),
                                           text(kColourSpace, std::string("RGB\x18", 4))})});
  const std::string audio =
      master(kTrackEntry, {uint(kTrackNumber, 2), uint(kTrackUid, 2), uint(kTrackType, 2), uint(kFlagLacing, 0),
                           text(kCodecId, "A_PCM/FLOAT/IEEE"),
                           master(kAudio, {number(kSamplingFrequency, sampleRate), uint(kChannels, 1),
                                           uint(kBitDepth, 32)})});
  out += master(kTracks, {video, audio});
  return out;
}

void MatroskaFeed::picture(std::string& out, std::int64_t ms, std::span<const std::uint8_t> rgb) {
  cluster(out, ms, 1, rgb.data(), rgb.size());
}

void MatroskaFeed::sound(std::string& out, std::int64_t ms, std::span<const float> samples) {
  static_assert(std::endian::native == std::endian::little, "the stream's samples are little-endian");
  cluster(out, ms, 2, samples.data(), samples.size_bytes());
}

}  // namespace rr
