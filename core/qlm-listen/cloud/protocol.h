// The streaming speech service's protocol as this client speaks it, without I/O: the request's
// query, the audio frames, and what the service's text messages mean. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qlm_listen::cloud {

struct CloudOptions;

// The longest message the client reads; a longer one ends the session as broken.
inline constexpr std::size_t max_message_bytes = 2 * 1024 * 1024;
// The most words' text one turn may carry; a longer turn is malformed and ignored.
inline constexpr std::size_t max_turn_text_bytes = 64 * 1024;

inline constexpr std::string_view force_endpoint_message = R"({"type":"ForceEndpoint"})";
inline constexpr std::string_view terminate_message = R"({"type":"Terminate"})";

// RFC 3986 percent-encoding: unreserved characters stay, every other byte becomes %XX.
[[nodiscard]] std::string encode(std::string_view text);
// "sample_rate=16000&…&token=…", each value encoded.
[[nodiscard]] std::string query(const CloudOptions& options, std::string_view token);

// Appends each sample as 16-bit little-endian PCM: clamped to ±1, scaled by 32767, truncated; NaN
// is 0.
void append_pcm(std::string& buffer, std::span<const float> samples);

struct Begin {};
struct Turn {
  std::string text;
  std::uint64_t start_ns = 0;
  std::uint64_t end_ns = 0;
  std::uint64_t order = 0;
  bool end_of_turn = false;
};
struct Termination {
  // Whole seconds to report, when the service said how long the session ran.
  std::optional<std::uint64_t> seconds;
};
struct Ignored {};
using Message = std::variant<Begin, Turn, Termination, Ignored>;

// What one text frame says. Anything malformed is `Ignored`.
[[nodiscard]] Message read_message(std::string_view text);

// Keeps a session's turns in order: once a finished turn is delivered, nothing of it or earlier
// turns passes again.
class TurnOrder {
 public:
  // Whether to deliver the turn; remembers it when it is finished.
  bool admit(const Turn& turn);

 private:
  std::optional<std::uint64_t> last_final_;
};

}  // namespace qlm_listen::cloud
