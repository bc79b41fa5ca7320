// Moves bytes for the updater: opens an address (HTTPS, or, when plain addresses are allowed, HTTP or a
// local file), streams it to the caller, or reads a small document such as the listing under a cap.
// Stateless; any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qlm_update::fetch {

struct FetchError {
  // `missing`: the server answered 404, or a local file is missing from a folder that exists.
  enum class Kind { missing, other };
  Kind kind;
  std::string text;
};

// Connecting may take this long, and the response's head this long after the request went.
inline constexpr std::chrono::seconds connect_limit{30};
inline constexpr std::chrono::seconds head_limit{60};
// Pieces of a local file are read this large.
inline constexpr std::size_t piece_bytes = 65'536;

// What the caller is told as the body arrives. Either may throw to stop: the exception leaves `open`.
struct Sink {
  // Once, when the source answered well and before any piece.
  std::function<void()> opened;
  std::function<void(std::string_view piece)> piece;
};

// Streams `url` to `sink` within `limit` for the whole exchange. `cancel`, when set, ends a transfer
// within 50 ms however stalled it is; the failure then says "cancelled".
[[nodiscard]] std::expected<void, FetchError> open(std::string_view url, bool allow_plain,
                                                   std::chrono::nanoseconds limit, const Sink& sink,
                                                   const std::atomic<bool>* cancel = nullptr);

// The whole body, refused when more than `cap` bytes arrive.
[[nodiscard]] std::expected<std::string, FetchError> read_capped(std::string_view url, bool allow_plain,
                                                                 std::uint64_t cap,
                                                                 std::chrono::nanoseconds limit,
                                                                 const std::atomic<bool>* cancel = nullptr);

// The local path that a "file://" address names (no percent-decoding), or nothing.
[[nodiscard]] std::optional<std::string> file_path(std::string_view url);

}  // namespace qlm_update::fetch
