// Hearing through the streaming speech service. The factory opens one `Cloud` consumer for each
// open input; it streams the audio to the service over a WebSocket session on a thread of its own
// ("qlm-listen-cloud"), keeps the last ten seconds of audio so that nothing is lost while sessions
// change, renews a session before its allowed length runs out, retries failed sessions with a
// doubling delay, and hands hearing to the on-computer recogniser whenever no session hears.
//
// The factory and its consumers are called on the listener's worker thread; `settle` and the
// destructor on the dispatcher's. The factory owns its session threads and joins them when it is
// dropped, so no transcript arrives after it is gone.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/qlm-listen/listener/contracts.h"

namespace qlm_listen::cloud {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

struct CloudOptions {
  // The service's WebSocket endpoint; empty when this build names no service.
  std::string url;
  std::vector<std::string> keyterms;
  std::optional<std::uint32_t> min_turn_silence;
  std::optional<std::uint32_t> max_turn_silence;
  // A session still connecting this long, while none hears, starts the on-computer recogniser.
  std::chrono::nanoseconds fallback_after = std::chrono::seconds(4);
  // TCP connect, the handshake, and the wait for the service's Begin.
  std::chrono::nanoseconds connect_timeout = std::chrono::seconds(15);
  std::chrono::nanoseconds retry_first = std::chrono::seconds(15);
  std::chrono::nanoseconds retry_max = std::chrono::seconds(300);
  // The next session starts this long before the current one's allowed length is used up.
  std::chrono::nanoseconds renew_before = std::chrono::seconds(60);
  std::chrono::nanoseconds ping_every = std::chrono::seconds(5);
  // The longest quiet from a service that has answered a ping.
  std::chrono::nanoseconds silence_limit = std::chrono::seconds(15);
  std::chrono::nanoseconds write_timeout = std::chrono::seconds(5);
  // Samples per audio frame sent: 1,600 bytes, 50 ms.
  std::uint64_t frame_samples = 800;
  // Recent audio kept for replay (10 s), and the most replayed after the fallback heard (3 s).
  std::uint64_t history_samples = 160000;
  std::uint64_t replay_limit = 48000;

  // "wss://<host>/v3/ws", or no address for an empty host.
  [[nodiscard]] static CloudOptions defaults(std::string_view host);
};

// What the token source answers for one session.
struct Grant {
  struct Granted {
    std::string token;
    // Handed back with the usage report.
    std::string report_id;
    std::uint64_t allowed_seconds = 0;
  };
  struct Declined {};
  struct Failed {
    std::string message;
  };
  std::variant<Granted, Declined, Failed> answer;
};

// The token source and usage sink. Called on session threads, several at once.
class Account {
 public:
  virtual ~Account() = default;
  // May take as long as it needs; the session stays connecting.
  [[nodiscard]] virtual Grant token() = 0;
  virtual void report(const std::string& report_id, std::uint64_t seconds) = 0;
  // False for a source that never gives a token: hearing then always needs the speech files.
  [[nodiscard]] virtual bool may_grant() const { return true; }
};

// Gives no token, so Listen hears on this computer.
class DecliningAccount final : public Account {
 public:
  [[nodiscard]] Grant token() override { return {Grant::Declined{}}; }
  void report(const std::string& /*report_id*/, std::uint64_t /*seconds*/) override {}
  [[nodiscard]] bool may_grant() const override { return false; }
};

// Grants the token held in a file, read afresh for every session (trimmed), for rehearsals
// against a service of one's own. A missing or empty file declines.
class TokenFileAccount final : public Account {
 public:
  explicit TokenFileAccount(std::string path, std::uint64_t allowed_seconds = 3600)
      : path_(std::move(path)), allowed_seconds_(allowed_seconds) {}
  [[nodiscard]] Grant token() override;
  void report(const std::string& /*report_id*/, std::uint64_t /*seconds*/) override {}

 private:
  std::string path_;
  std::uint64_t allowed_seconds_;
};

class SessionThreads;

class CloudFactory final : public Consumers {
 public:
  // `local` hears while no session does; `cloud_on` is the operator's choice, which the
  // dispatcher owns.
  CloudFactory(std::shared_ptr<Account> account, std::shared_ptr<Consumers> local,
               std::shared_ptr<std::atomic<bool>> cloud_on, CloudOptions options, Clock clock = {});
  CloudFactory(const CloudFactory&) = delete;
  CloudFactory& operator=(const CloudFactory&) = delete;
  // Joins every session thread; call `settle` first so that they end in time.
  ~CloudFactory() override;

  [[nodiscard]] std::unique_ptr<Consumer> open() override;
  void disabled() override;
  // With the cloud on and a token source that may grant, Listen can hear with no speech files.
  [[nodiscard]] bool needs_files() override;
  void speech(bool installed) override;

  // Waits until every session has ended and reported its usage, or the time-out passed; true
  // when they all have.
  bool settle(std::chrono::nanoseconds timeout);

 private:
  std::shared_ptr<Account> account_;
  std::shared_ptr<Consumers> local_;
  std::shared_ptr<std::atomic<bool>> cloud_on_;
  CloudOptions options_;
  Clock clock_;
  std::shared_ptr<std::atomic<bool>> speech_files_ = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<std::uint64_t>> openings_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::shared_ptr<SessionThreads> threads_;
};

}  // namespace qlm_listen::cloud
