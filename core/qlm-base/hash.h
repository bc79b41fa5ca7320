// BLAKE3 and SHA-256 digests. A hasher belongs to one thread; the functions suit any.
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace qlm_base {

// Print one with `to_hex`.
using Digest = std::array<std::uint8_t, 32>;

class Blake3 {
 public:
  Blake3();
  ~Blake3();

  Blake3& update(std::string_view bytes);
  Blake3& update(std::span<const std::uint8_t> bytes);

  // Feeds a number as its little-endian bytes.
  template <typename Number>
    requires std::integral<Number> || std::floating_point<Number>
  Blake3& update_le(Number number) {
    static_assert(std::endian::native == std::endian::little);
    return update(std::bit_cast<std::array<std::uint8_t, sizeof number>>(number));
  }

  // The digest of everything fed so far.
  [[nodiscard]] Digest finish() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class Sha256 {
 public:
  Sha256();
  ~Sha256();

  Sha256& update(std::string_view bytes);
  [[nodiscard]] Digest finish() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

[[nodiscard]] Digest blake3(std::string_view bytes);
[[nodiscard]] Digest sha256(std::string_view bytes);

// A digest's first eight bytes, read little-endian: a short key for caches and derived ids.
[[nodiscard]] std::uint64_t leading_u64(const Digest& digest);

// A digest as the bytes that protobuf fields and SQLite blobs take.
[[nodiscard]] inline std::string_view as_bytes(const Digest& digest) {
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

}  // namespace qlm_base
