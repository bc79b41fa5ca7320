// The pieces one cloud consumer shares with its session threads and recognisers: the phase of a
// session, the adapter that moves transcripts onto the consumer's clock, and the registry of
// session threads that the factory joins. Internal to the cloud engine.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/qlm-base/threads/channel.h"
#include "core/qlm-listen/cloud/cloud.h"

namespace qlm_listen::cloud {

using Instant = std::chrono::steady_clock::time_point;

struct Phase {
  enum class Kind : std::uint8_t { connecting, live, refused, failed };
  Kind kind = Kind::connecting;
  // For live: how long the session may stream.
  std::chrono::seconds allowed{0};
};

class SharedPhase {
 public:
  [[nodiscard]] Phase get() const {
    const std::scoped_lock lock(mutex_);
    return phase_;
  }
  void set(Phase phase) {
    const std::scoped_lock lock(mutex_);
    phase_ = phase;
  }

 private:
  mutable std::mutex mutex_;
  Phase phase_;
};

// One block of 16 kHz mono samples for a session.
using Block = std::vector<float>;
using BlockQueue = qlm_base::Channel<Block>;
inline constexpr std::size_t session_queue_blocks = 256;

// What a consumer shares with the adapters of its sources.
struct Shared {
  std::shared_ptr<std::atomic<std::uint64_t>> openings;
  // The value of `openings` right after this consumer opened: it is the newest while they agree.
  std::uint64_t ticket = 0;
  // The sample index up to which a final transcript has been delivered, from any source.
  std::atomic<std::uint64_t> heard = 0;
  // The serial of the source whose partial transcripts pass; 0: none.
  std::atomic<std::uint64_t> front = 0;

  [[nodiscard]] bool newest() const { return openings->load() == ticket; }
};

// Hands one source's transcripts on to the listener, shifted onto the consumer's clock, and
// drops what has gone stale.
class Engine final : public Events {
 public:
  Engine(std::shared_ptr<Events> events, std::shared_ptr<Shared> shared,
         std::shared_ptr<std::atomic<std::uint64_t>> offset, std::shared_ptr<std::atomic<bool>> stop,
         std::uint64_t serial)
      : events_(std::move(events)),
        shared_(std::move(shared)),
        offset_(std::move(offset)),
        stop_(std::move(stop)),
        serial_(serial) {}

  void status(const status::Status& /*status*/) override {}
  void transcript(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) override;
  void partial(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) override;

 private:
  std::shared_ptr<Events> events_;
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<std::atomic<std::uint64_t>> offset_;
  std::shared_ptr<std::atomic<bool>> stop_;
  std::uint64_t serial_;
};

// The session threads of one factory: counted until they have reported, joined by the factory.
class SessionThreads {
 public:
  SessionThreads() = default;
  SessionThreads(const SessionThreads&) = delete;
  SessionThreads& operator=(const SessionThreads&) = delete;
  ~SessionThreads() { join_all(); }

  // Starts a thread that runs `body`; false when it could not start.
  bool start(std::function<void()> body);
  bool settle(std::chrono::nanoseconds timeout);
  void join_all();

 private:
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Joins the threads that have ended. Holds `mutex_`.
  void reap();

  std::mutex mutex_;
  std::condition_variable settled_;
  std::size_t unreported_ = 0;
  std::vector<Running> running_;
};

// What a session body is given.
struct SessionInputs {
  std::shared_ptr<Account> account;
  CloudOptions options;
  std::shared_ptr<BlockQueue> queue;
  std::shared_ptr<SharedPhase> phase;
  std::shared_ptr<Events> engine;
  Clock clock;
};

// The body of one session: token, connection, Begin, streaming, the end, and the usage report.
void run(const SessionInputs& inputs);

}  // namespace qlm_listen::cloud
