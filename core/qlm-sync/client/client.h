// The church sync's one way to the church's server: four operations, each one signed JSON POST
// under "sync/v1". The client keeps a pause per operation after the server asked it to slow down,
// and nothing else; it never retries.
//
// Ownership and threads: the sync control makes one client and shares it with the jobs, the
// publisher and the run logger. Every operation may run on any thread, several at once; the one
// lock guards the pause table and is never held while signing or posting. The signer and the
// transport are called without it and must allow calls from several threads.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-base/json/json.h"
#include "core/qlm-sync/wire/records.h"

namespace qlm_sync::client {

enum class SyncOp : std::uint8_t { Pull, Index, Publish, Log };

// The path under the base address ("sync/v1/gatherings/pull") and the largest answer.
[[nodiscard]] std::string_view path_of(SyncOp op);
[[nodiscard]] std::uint64_t answer_limit(SyncOp op);

inline constexpr std::size_t most_songs_per_call = 100;
inline constexpr std::size_t most_unplanned_per_call = 100;
inline constexpr std::size_t most_landed_per_pull = 50;

struct TransportFailure {
  enum class Kind {
    Unreachable,      // no usable answer: connection, TLS, time-out, unreadable or overlong, status 5xx
    ClockRefused,     // 401: the server refused this computer's clock
    TooManyRequests,  // 429; never leaves the client
    NotUnderstood,    // an answer that cannot be used, or a batch refused before sending
    Unlinked,         // this computer holds no usable link to the server
  };
  Kind kind = Kind::Unreachable;
  std::string text;
};

struct SlowDown {};

// The failure of any operation.
struct SyncError {
  std::variant<TransportFailure, SlowDown> failure;

  [[nodiscard]] bool slow_down() const { return std::holds_alternative<SlowDown>(failure); }
  // The words for a log line.
  [[nodiscard]] std::string display() const;
  // The words for the operator, as a job's failure and the status show them.
  [[nodiscard]] std::string words() const;

  [[nodiscard]] static SyncError transport(TransportFailure::Kind kind, std::string text = {});
  // The server answered, but not in a way we can use: the operation's path, ": " and the detail.
  [[nodiscard]] static SyncError protocol(SyncOp op, std::string_view detail);
};

inline constexpr std::string_view slow_down_words =
    "The church's server asked Quillmere to wait. Try again in a minute.";
inline constexpr std::string_view unreachable_words = "Quillmere couldn't reach the church's server.";

// Builds the body once the signer has given this computer's identity and the time.
using BodyBuilder = std::function<std::string(std::string_view machine_key, std::int64_t ts)>;

// Turns a body into the value that is posted, or nothing when it cannot sign.
class Signer {
 public:
  virtual ~Signer() = default;
  [[nodiscard]] virtual std::optional<qlm_base::Json> sign(const BodyBuilder& build) = 0;
};

// Posts JSON to the church's server, already pointed at its base address.
class Transport {
 public:
  virtual ~Transport() = default;
  // `cancel`, when given, aborts this post as well as the transport's own flag does.
  [[nodiscard]] virtual std::expected<qlm_base::Json, TransportFailure> post(
      std::string_view path, const qlm_base::Json& body, std::uint64_t largest_answer,
      const std::atomic<bool>* cancel = nullptr) = 0;
};

struct Changed {
  std::string version;
  std::vector<wire::Gathering> gatherings;
  wire::MemberLink member_link;
};

struct Unchanged {
  std::string version;
  wire::MemberLink member_link;
};

using PullAnswer = std::variant<Changed, Unchanged>;

struct Indexed {
  std::uint64_t added = 0;
  std::uint64_t updated = 0;
};

template <typename Value>
using Result = std::expected<Value, SyncError>;

class SyncClient {
 public:
  using Clock = std::chrono::steady_clock;

  SyncClient(std::shared_ptr<Transport> transport, std::chrono::nanoseconds wait,
             std::shared_ptr<Signer> signer, std::function<Clock::time_point()> now = Clock::now);

  [[nodiscard]] Result<PullAnswer> pull(const std::optional<std::string>& version,
                                        const wire::LaptopState& state);
  [[nodiscard]] Result<Indexed> index(const std::vector<wire::Song>& songs);
  // `cancel` aborts this one post; the publisher's own stop sets it.
  [[nodiscard]] Result<void> publish(const std::optional<wire::OnAir>& on_air,
                                     const std::atomic<bool>* cancel = nullptr);
  [[nodiscard]] Result<void> log(const wire::RunLog& run_log, const std::atomic<bool>* cancel = nullptr);

 private:
  [[nodiscard]] Result<qlm_base::Json> send(SyncOp op, const BodyBuilder& build,
                                            const std::atomic<bool>* cancel = nullptr);

  const std::shared_ptr<Transport> transport_;
  const std::chrono::nanoseconds wait_;
  const std::shared_ptr<Signer> signer_;
  const std::function<Clock::time_point()> now_;
  std::mutex pause_lock_;
  std::array<std::optional<Clock::time_point>, 4> not_before_;
};

// At most this much of a peer's text is quoted in an error or a log line.
inline constexpr std::size_t quoted_answer_characters = 200;
// At most `quoted_answer_characters` of a peer's text on one line, control characters escaped.
[[nodiscard]] std::string peer_text(std::string_view text);

// The bodies, written key by key.
[[nodiscard]] std::string pull_payload(std::string_view machine_key, std::int64_t ts,
                                       const std::optional<std::string>& version,
                                       const wire::LaptopState& state);
[[nodiscard]] std::string index_payload(std::string_view machine_key, std::int64_t ts,
                                        const std::vector<wire::Song>& songs);
[[nodiscard]] std::string publish_payload(std::string_view machine_key, std::int64_t ts,
                                          const std::optional<wire::OnAir>& on_air);
[[nodiscard]] std::string log_payload(std::string_view machine_key, std::int64_t ts,
                                      const wire::RunLog& run_log);

}  // namespace qlm_sync::client
