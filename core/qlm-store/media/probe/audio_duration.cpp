/*
 * Works out playing time by dividing an amount of sound by a rate, both taken from the headers.
 * The WAV and AIFF readers check the form's tags, then walk the chunk list with `find_chunk`,
 * handing it the reader for their byte order. FLAC keeps its fields at fixed places, so a single
 * read serves. Fields cut off by the end of the file come back as zero, and a zero rate ends as a
 * duration of zero.
 */
#include "core/qlm-store/media/probe/audio_duration.h"

#include <cmath>
#include <optional>

#include "core/qlm-base/saturating.h"
#include "core/qlm-store/media/probe/bytes.h"

namespace qlm_store::media::audio_duration {
namespace {

using qlm_base::File;

constexpr std::size_t form_header_size = 12;
constexpr std::size_t chunk_header_size = 8;
constexpr int max_chunks = 1024;

struct Chunk {
  std::uint64_t start = 0;
  std::uint32_t size = 0;
};

// WAV and AIFF share their layout and differ in byte order, which `size_at` reads.
std::optional<Chunk> find_chunk(File& file, std::string_view id, decltype(be32)& size_at) {
  std::uint64_t offset = form_header_size;
  // Each pass moves on by at least 8 bytes, so the walk ends by itself; the cap limits the number
  // of reads in a file full of tiny chunks.
  for (int seen = 0; seen < max_chunks; ++seen) {
    const std::string header = read_at(file, offset, chunk_header_size);
    if (header.size() < chunk_header_size) break;
    const Chunk chunk{offset + chunk_header_size, size_at(header, 4)};
    if (header.starts_with(id)) return chunk;
    // An odd-sized chunk is followed by a pad byte that its size leaves out: one at 12 with size 5
    // has its data at 20 and the next header at 26.
    offset = chunk.start + chunk.size + chunk.size % 2;
  }
  return std::nullopt;
}

// An 80-bit float; NaN unless it is finite and not negative.
double extended_float(std::string_view bytes) {
  constexpr std::uint64_t not_finite = 0x7FFF;
  constexpr int bias = 16383 + 63;
  const std::uint64_t sign_and_exponent = big_endian(bytes, 0, 2);
  // The sign is the top bit, so this one comparison turns away negative numbers along with
  // infinities and NaN.
  if (sign_and_exponent >= not_finite) return NAN;
  // For 44100 the exponent field is 16398 and the mantissa is 44100 shifted left by 48 bits; 16398
  // - 16446 = -48 undoes the shift.
  return std::ldexp(static_cast<double>(big_endian(bytes, 2, 8)), static_cast<int>(sign_and_exponent) - bias);
}

}  // namespace

std::uint64_t wav(File& file) {
  const std::string form = read_at(file, 0, form_header_size);
  if (!form.starts_with("RIFF") || !has_at(form, 8, "WAVE")) return 0;
  const auto format = find_chunk(file, "fmt ", le32);
  const auto data = find_chunk(file, "data", le32);
  if (!format || !data) return 0;
  const std::uint32_t bytes_per_second = le32(read_at(file, format->start, 16), 8);
  // A recording that was cut short still claims its whole length.
  const std::uint64_t present = qlm_base::saturating_sub(file.info().size, data->start);
  return nanoseconds_of(std::min<std::uint64_t>(data->size, present), bytes_per_second);
}

std::uint64_t aiff(File& file) {
  const std::string form = read_at(file, 0, form_header_size);
  if (!form.starts_with("FORM") || !(has_at(form, 8, "AIFF") || has_at(form, 8, "AIFC"))) return 0;
  const auto chunk = find_chunk(file, "COMM", be32);
  if (!chunk) return 0;
  const std::string common = read_at(file, chunk->start, 18);
  const double seconds = be32(common, 2) / extended_float(slice(common, 8));
  // A rate of zero or NaN makes the quotient infinite or NaN, which has to be caught before the
  // cast to an integer.
  return std::isfinite(seconds) ? qlm_base::saturating_cast<std::uint64_t>(std::round(seconds * second_ns)) : 0;
}

std::uint64_t flac(File& file, std::uint64_t offset) {
  constexpr std::size_t through_stream_info = 42;
  constexpr int total_samples_bits = 36;
  constexpr int below_sample_rate_bits = 44;
  const std::string block = read_at(file, offset, through_stream_info);
  // The top bit only marks the last metadata block, so it is masked off before the type is
  // compared.
  const bool is_stream_info = (byte_at(block, 4) & 0x7F) == 0;
  if (block.size() < through_stream_info || !block.starts_with("fLaC") || !is_stream_info) return 0;
  const std::uint64_t packed = big_endian(block, 18, 8);
  // The low 36 bits count the samples and the top 20 hold the sample rate; the shift drops the
  // channel and depth bits between them.
  return nanoseconds_of(packed & ((std::uint64_t{1} << total_samples_bits) - 1), packed >> below_sample_rate_bits);
}

}  // namespace qlm_store::media::audio_duration
