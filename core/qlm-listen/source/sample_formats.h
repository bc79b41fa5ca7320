// Native sample types a capture stream may deliver, and how one sample of each becomes a 32-bit
// float. Integers are scaled so that the most negative signed value, and 0 of an unsigned type,
// give exactly -1; nothing is clamped. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace qlm_listen::source {

enum class SampleType : std::uint8_t {
  s8, s16, s24_in_32, s32, s64, u8, u16, u24_in_32, u32, u64, f32, f64,
};

[[nodiscard]] constexpr std::size_t bytes_per_sample(SampleType type) {
  switch (type) {
    case SampleType::s8:
    case SampleType::u8: return 1;
    case SampleType::s16:
    case SampleType::u16: return 2;
    case SampleType::s64:
    case SampleType::u64:
    case SampleType::f64: return 8;
    default: return 4;
  }
}

namespace detail {

template <typename T>
T read_as(const std::byte* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

}  // namespace detail

// Converts one sample held in native byte order.
[[nodiscard]] inline float to_float(SampleType type, const std::byte* bytes) {
  using detail::read_as;
  switch (type) {
    case SampleType::s8: return static_cast<float>(read_as<std::int8_t>(bytes)) / 128.0F;
    case SampleType::s16: return static_cast<float>(read_as<std::int16_t>(bytes)) / 32768.0F;
    case SampleType::s24_in_32: return static_cast<float>(read_as<std::int32_t>(bytes)) / 8388608.0F;
    case SampleType::s32: return static_cast<float>(read_as<std::int32_t>(bytes)) / 2147483648.0F;
    case SampleType::s64: return static_cast<float>(read_as<std::int64_t>(bytes)) / 9223372036854775808.0F;
    case SampleType::u8: return (static_cast<float>(read_as<std::uint8_t>(bytes)) - 128.0F) / 128.0F;
    case SampleType::u16: return (static_cast<float>(read_as<std::uint16_t>(bytes)) - 32768.0F) / 32768.0F;
    case SampleType::u24_in_32:
      return (static_cast<float>(read_as<std::uint32_t>(bytes)) - 8388608.0F) / 8388608.0F;
    case SampleType::u32:
      return (static_cast<float>(read_as<std::uint32_t>(bytes)) - 2147483648.0F) / 2147483648.0F;
    case SampleType::u64:
      return (static_cast<float>(read_as<std::uint64_t>(bytes)) - 9223372036854775808.0F) / 9223372036854775808.0F;
    case SampleType::f32: return read_as<float>(bytes);
    case SampleType::f64: return static_cast<float>(read_as<double>(bytes));
  }
  return 0.0F;
}

namespace detail {
// One pass over the buffer for one sample type, so that the conversion is not decided again for
// every sample.
template <SampleType type>
void convert_all(const std::byte* bytes, std::size_t count, float* into) {
  constexpr std::size_t size = bytes_per_sample(type);
  for (std::size_t k = 0; k < count; ++k) into[k] = to_float(type, bytes + k * size);
}
}  // namespace detail

// Fills `into` with every whole sample of `bytes`; it grows only when a buffer is larger than any
// before.
inline void convert_into(SampleType type, std::span<const std::byte> bytes, std::vector<float>& into) {
  const std::size_t count = bytes.size() / bytes_per_sample(type);
  if (count > into.capacity()) into.reserve(count);
  into.resize(count);
  const std::byte* from = bytes.data();
  float* to = into.data();
  switch (type) {
    case SampleType::s8: return detail::convert_all<SampleType::s8>(from, count, to);
    case SampleType::s16: return detail::convert_all<SampleType::s16>(from, count, to);
    case SampleType::s24_in_32: return detail::convert_all<SampleType::s24_in_32>(from, count, to);
    case SampleType::s32: return detail::convert_all<SampleType::s32>(from, count, to);
    case SampleType::s64: return detail::convert_all<SampleType::s64>(from, count, to);
    case SampleType::u8: return detail::convert_all<SampleType::u8>(from, count, to);
    case SampleType::u16: return detail::convert_all<SampleType::u16>(from, count, to);
    case SampleType::u24_in_32: return detail::convert_all<SampleType::u24_in_32>(from, count, to);
    case SampleType::u32: return detail::convert_all<SampleType::u32>(from, count, to);
    case SampleType::u64: return detail::convert_all<SampleType::u64>(from, count, to);
    case SampleType::f32:
      if (count > 0) std::memcpy(to, from, count * sizeof(float));
      return;
    case SampleType::f64: return detail::convert_all<SampleType::f64>(from, count, to);
  }
}

}  // namespace qlm_listen::source
