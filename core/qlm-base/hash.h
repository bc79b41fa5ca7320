// BLAKE3 and SHA-256 digests. A hasher belongs to one thread; the functions suit any.
#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// The digest that `Blake3` gives for `size` bytes, worked out a mebibyte at a time on up to `threads`
// threads at once: BLAKE3 is a tree, and each mebibyte is a whole subtree of it. `read(offset, buffer)`
// fills the buffer with the bytes from that offset and answers false when it cannot; it is called on
// several threads at once, each with a buffer of its own. `go_on`, asked on the calling thread after
// each mebibyte, stops the work when it answers false. Nothing when stopped or when a read fell short;
// a failure that `read` throws is thrown here.
[[nodiscard]] std::optional<Digest> blake3_by_mebibytes(
    std::uint64_t size, unsigned threads, const std::function<bool(std::uint64_t, std::span<char>)>& read,
    const std::function<bool()>& go_on);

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
