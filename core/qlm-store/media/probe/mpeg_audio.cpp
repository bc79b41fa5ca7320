// MPEG audio states no length. An encoder's header in the first frame counts the frames; without
// one, the bit rate is taken to be constant.

#include <array>
#include <optional>

#include "core/qlm-base/saturating.h"
#include "core/qlm-store/media/probe/audio_duration.h"
#include "core/qlm-store/media/probe/bytes.h"

namespace qlm_store::media::audio_duration {
namespace {

using qlm_base::File;

constexpr std::size_t frame_header_size = 4;
// The first frame has to begin within this many bytes of the end of the tags, or the duration is
// given as unknown.
constexpr std::size_t search_window = 64 * 1024;

using Kilobits = std::array<std::uint16_t, 14>;
// By layer, for bit-rate indexes 1 to 14.
constexpr std::array<Kilobits, 3> mpeg1_rates{{
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
}};
constexpr Kilobits mpeg2_layer1_rates{32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
constexpr Kilobits mpeg2_rates{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr std::array<std::uint64_t, 3> mpeg1_sample_rates{44'100, 48'000, 32'000};

// As the header's two bits number them.
enum class Version { Mpeg25, Reserved, Mpeg2, Mpeg1 };

// One decoded frame header, with rates in bits and samples per second and `frame_len` in bytes,
// header included.
struct FrameHeader {
  Version version = Version::Mpeg1;
  unsigned layer = 0;
  bool mono = false;
  std::uint64_t bitrate = 0;
  std::uint64_t sample_rate = 0;
  std::uint64_t samples_per_frame = 0;
  std::uint64_t frame_len = 0;

  // Compares what stays the same from frame to frame; bit rate and padding may change within a
  // stream.
  [[nodiscard]] bool continues(const FrameHeader& before) const {
    return version == before.version && layer == before.layer && sample_rate == before.sample_rate;
  }
};

std::optional<FrameHeader> frame_header(std::string_view bytes) {
  const std::uint32_t word = be32(bytes, 0);
  const auto bits = [word](int lowest, int count) { return word >> lowest & ((1U << count) - 1); };
  const bool in_sync = bits(21, 11) == 0x7FF;
  const unsigned rate_index = bits(12, 4);
  const unsigned sample_rate_index = bits(10, 2);
  const unsigned padding = bits(9, 1);
  // The layer bits count downwards: 3 is layer 1 and 1 is layer 3. The reserved 0 becomes 4, which
  // the check below refuses.
  FrameHeader header{.version = static_cast<Version>(bits(19, 2)), .layer = 4 - bits(17, 2), .mono = bits(6, 2) == 3};
  // These checks guard the table lookups that follow: index 0 states no usable rate, 15 lies past
  // the table, and a sample rate index of 3 has no entry.
  if (!in_sync || header.version == Version::Reserved || header.layer > 3 || rate_index == 0 ||
      rate_index > Kilobits().size() || sample_rate_index >= mpeg1_sample_rates.size()) {
    return std::nullopt;
  }

  const bool mpeg1 = header.version == Version::Mpeg1;
  const Kilobits& rates = mpeg1 ? mpeg1_rates[header.layer - 1] : header.layer == 1 ? mpeg2_layer1_rates : mpeg2_rates;
  header.bitrate = std::uint64_t{rates[rate_index - 1]} * 1000;
  // The later versions halve and quarter the rates, so index 0 gives 44100, 22050 or 11025.
  header.sample_rate = mpeg1_sample_rates[sample_rate_index] / (mpeg1 ? 1 : header.version == Version::Mpeg2 ? 2 : 4);
  header.samples_per_frame = header.layer == 1 ? 384 : mpeg1 || header.layer == 2 ? 1152 : 576;
  const std::uint64_t slot = header.layer == 1 ? 4 : 1;
  // Layer 1 counts its length in slots of four bytes, so the division rounds down to whole slots
  // before scaling back. For MPEG-1 layer 3 at 128 kbit/s and 44100 Hz, 144 * 128000 / 44100 gives
  // 417 bytes, or 418 with padding.
  header.frame_len = (header.samples_per_frame / 8 / slot * header.bitrate / header.sample_rate + padding) * slot;
  return header;
}

// Where the sound begins, behind any ID3v2 tags.
std::optional<std::uint64_t> skip_tags(File& file) {
  constexpr std::size_t tag_header_size = 10;
  constexpr std::uint8_t has_footer = 0x10;
  for (std::uint64_t offset = 0;;) {
    const std::string header = read_at(file, offset, tag_header_size);
    if (header.size() < tag_header_size || !header.starts_with("ID3")) return offset;
    std::uint64_t size = 0;
    for (const unsigned char seven_bits : slice(header, 6)) {
      // Tag sizes use seven bits of each byte, so a set top bit means that the size cannot be
      // relied on to find the sound. Bytes 0, 0, 2, 1 make 2 * 128 + 1 = 257.
      if (seven_bits > 0x7F) return std::nullopt;
      size = size << 7 | seven_bits;
    }
    // The stated size leaves out the ten-byte header and the footer of the same length, if there
    // is one.
    offset += size + tag_header_size * ((byte_at(header, 5) & has_footer) != 0 ? 2 : 1);
  }
}

// Any bytes can look like one header, so the next must follow where this one says.
bool starts_with_frame(std::string_view bytes) {
  const auto header = frame_header(bytes);
  if (!header) return false;
  // When the next header lies past the bytes at hand, as with the last frame of a file, the first
  // is accepted on its own.
  if (bytes.size() < header->frame_len + frame_header_size) return true;
  const auto next = frame_header(slice(bytes, header->frame_len));
  return next && next->continues(*header);
}

// 0 when the encoder did not say.
std::uint32_t counted_frames(const FrameHeader& header, std::string_view frame) {
  // The encoder's header follows the frame header and the side information, whose size depends on
  // version and channels: 4 + 32 = 36 for MPEG-1 stereo, 4 + 17 = 21 for mono.
  const std::size_t xing = header.version == Version::Mpeg1 ? (header.mono ? 21 : 36) : (header.mono ? 13 : 21);
  const bool has_xing = header.layer == 3 && (has_at(frame, xing, "Xing") || has_at(frame, xing, "Info"));
  // The lowest flag bit announces the frame count. A count of 0 is passed over so that the other
  // kind of header can still be tried.
  if (has_xing && (byte_at(frame, xing + 7) & 1) != 0 && be32(frame, xing + 8) != 0) return be32(frame, xing + 8);
  constexpr std::size_t vbri = 36;
  return has_at(frame, vbri, "VBRI") ? be32(frame, vbri + 14) : 0;
}

// Before any ID3v1 tag.
std::uint64_t end_of_sound(File& file) {
  constexpr std::uint64_t tag_size = 128;
  const std::uint64_t size = file.info().size;
  return size >= tag_size && read_at(file, size - tag_size, 3) == "TAG" ? size - tag_size : size;
}

}  // namespace

std::uint64_t mpeg(File& file) {
  const auto start = skip_tags(file);
  if (!start) return 0;
  const std::string window = read_at(file, *start, search_window);
  // A FLAC stream behind a tag is handed over with its own offset, as its header does not start
  // the file.
  if (window.starts_with("fLaC")) return flac(file, *start);

  for (std::size_t at = 0; at < window.size(); ++at) {
    const std::string_view frame = slice(window, at);
    // Tries every byte position in turn, so stray bytes between the tags and the first frame are
    // stepped over.
    if (!starts_with_frame(frame)) continue;
    const FrameHeader header = *frame_header(frame);
    if (const std::uint32_t frames = counted_frames(header, frame)) {
      return nanoseconds_of(frames * header.samples_per_frame, header.sample_rate);
    }
    // The bytes from the first frame to the end of the sound are divided by bytes per second:
    // 1,600,000 bytes at 128 kbit/s, or 16,000 a second, last 100 seconds.
    return nanoseconds_of(qlm_base::saturating_sub(end_of_sound(file), *start + at), header.bitrate / 8);
  }
  return 0;
}

}  // namespace qlm_store::media::audio_duration
