/*
 * Feeds incoming audio to a streaming session or, while none hears, to the on-computer recogniser.
 * Each block passes through `process`, which also drives the changes of state: it reads the phase
 * of a session, then starts, promotes, renews or drops one. A new hearer can be given recent audio
 * from the history, so that it picks up where finished transcripts have reached. Engines shift the
 * times they are given by their hearer's offset, and the `front` serial decides whose partials
 * pass.
 */
#include "core/qlm-listen/cloud/cloud.h"

#include <algorithm>
#include <deque>

#include "core/qlm-base/files.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-listen/cloud/session.h"

namespace qlm_listen::cloud {
namespace {

// The consumer's handle on one session thread.
struct Session {
  std::shared_ptr<BlockQueue> queue;
  Instant started;
  std::optional<Instant> live_since;
  std::shared_ptr<SharedPhase> phase;
  // Where the session's first sample lies in the consumer's audio, in nanoseconds; 0 until
  // promotion. The engine adds it to the times of each result.
  std::shared_ptr<std::atomic<std::uint64_t>> offset;
  std::shared_ptr<std::atomic<bool>> stop;
  std::uint64_t serial = 0;

  Session() = default;
  Session(Session&&) = default;
  // A session replaced is let go as one dropped.
  Session& operator=(Session&& other) noexcept {
    if (this != &other) {
      let_go();
      queue = std::move(other.queue);
      started = other.started;
      live_since = other.live_since;
      phase = std::move(other.phase);
      offset = std::move(other.offset);
      stop = std::move(other.stop);
      serial = other.serial;
    }
    return *this;
  }
  // Letting go closes the queue: the thread sends what is left and finishes.
  ~Session() { let_go(); }

  void let_go() {
    if (queue) queue->close();
  }

  // A block that cannot be queued marks the session as failed, and `process` then drops it.
  void send(std::span<const float> samples) const {
    if (queue->try_send(Block(samples.begin(), samples.end())) != qlm_base::SendResult::sent) {
      phase->set({Phase::Kind::failed});
    }
  }
};

// The on-computer recogniser while it hears.
struct Local {
  std::unique_ptr<Consumer> consumer;
  std::shared_ptr<Engine> engine;
  std::uint64_t serial = 0;
};

struct Parts {
  std::shared_ptr<Account> account;
  std::shared_ptr<Consumers> local;
  std::shared_ptr<std::atomic<bool>> cloud_on;
  std::shared_ptr<std::atomic<bool>> speech_files;
  std::shared_ptr<SessionThreads> threads;
  Clock clock;
};

class Cloud final : public Consumer {
 public:
  Cloud(Parts parts, CloudOptions options, std::shared_ptr<Shared> shared)
      : parts_(std::move(parts)), options_(std::move(options)), shared_(std::move(shared)), backoff_(options_.retry_first) {}

  ~Cloud() override {
    // Serials start at 1, so 0 matches no engine and partials stop, while the closed sessions may
    // still deliver their finals.
    shared_->front = 0;
    next_.reset();
    current_.reset();
    local_.reset();
  }

  void process(std::span<const float> samples, const std::shared_ptr<Events>& events) override {
    processed_ += samples.size();
    // Remembering comes first, so that a hearer opened later in this call gets this block from the
    // history; those already open get it directly.
    remember(samples);
    if (current_) current_->send(samples);
    if (local_) local_->consumer->process(samples, local_->engine);
    const Instant now = parts_.clock();

    if (!parts_.cloud_on->load()) {
      retry_at_.reset();
      next_.reset();
      if (current_) {
        // Late finals of the stopped session are dropped, as the recogniser takes over from the
        // last one heard and would repeat them.
        current_->stop->store(true);
        current_.reset();
      }
      open_local(events);
      return;
    }
    if (current_) {
      const Phase phase = current_->phase->get();
      if (phase.kind == Phase::Kind::refused || phase.kind == Phase::Kind::failed) {
        refused_ = refused_ || phase.kind == Phase::Kind::refused;
        current_->stop->store(true);
        current_.reset();
        back_off(now);
        open_local(events);
      } else if (phase.kind == Phase::Kind::live && current_->live_since && !next_ && !refused_ && may_retry(now) &&
                 (now - *current_->live_since) + options_.renew_before >= phase.allowed) {
        // The old session goes on hearing until the new one is live. With an allowed length of
        // 3600 s and 60 s of lead, this starts 3540 s after the old one went live.
        next_ = start_session(events, now);
      }
    }
    if (next_) {
      const Phase phase = next_->phase->get();
      if (phase.kind == Phase::Kind::refused || phase.kind == Phase::Kind::failed) {
        refused_ = refused_ || phase.kind == Phase::Kind::refused;
        next_.reset();
        back_off(now);
      } else if (phase.kind == Phase::Kind::connecting) {
        if (now - next_->started >= options_.fallback_after && !current_) open_local(events);
      } else {
        promote(now);
      }
    }
    // Also runs while the recogniser hears, so hearing can return to the cloud once the delay is
    // over.
    if (!current_ && !next_ && !refused_ && may_retry(now)) next_ = start_session(events, now);
    if (!current_ && !next_ && !local_) open_local(events);
  }

  [[nodiscard]] Readiness readiness() override {
    if (local_) return local_->consumer->readiness();
    if (current_) return {Readiness::Kind::ready, {}};
    return {Readiness::Kind::loading, {}};
  }

  [[nodiscard]] status::EngineKind engine() override {
    if (current_) return status::EngineKind::cloud;
    if (local_) return status::EngineKind::this_computer;
    return status::EngineKind::unspecified;
  }

 private:
  void remember(std::span<const float> samples) {
    // A block as long as the history replaces it whole; otherwise the oldest samples go. With a
    // limit of 160,000, adding 800 to 159,900 drops 700 from the front.
    if (samples.size() >= options_.history_samples) {
      history_.assign(samples.end() - static_cast<std::ptrdiff_t>(options_.history_samples), samples.end());
      return;
    }
    history_.insert(history_.end(), samples.begin(), samples.end());
    if (history_.size() > options_.history_samples) {
      history_.erase(history_.begin(),
                     history_.begin() + static_cast<std::ptrdiff_t>(history_.size() - options_.history_samples));
    }
  }

  [[nodiscard]] bool may_retry(Instant now) const { return !retry_at_ || *retry_at_ <= now; }

  // With the defaults the waits are 15, 30, 60, 120, 240 and then 300 s; `promote` starts the row
  // again.
  void back_off(Instant now) {
    retry_at_ = now + backoff_;
    backoff_ = std::min(backoff_ * 2, options_.retry_max);
  }

  // The history from `index` on (clamped to what it holds), with the index it starts at.
  std::pair<std::uint64_t, Block> replay_from(std::uint64_t index) const {
    // `processed_` counts the samples given so far, and the history ends there: after 200,000
    // samples with 160,000 kept, the oldest is 40,000, and an earlier index is raised to it.
    const std::uint64_t oldest = processed_ - history_.size();
    const std::uint64_t start = std::clamp(index, oldest, processed_);
    return {start, Block(history_.begin() + static_cast<std::ptrdiff_t>(start - oldest), history_.end())};
  }

  void promote(Instant now) {
    std::uint64_t from = shared_->heard.load();
    if (current_) {
      // The old session has already been sent the audio up to here, so nothing is replayed.
      from = processed_;
    } else if (local_) {
      // The recogniser has been given this audio too, so the replay is cut short: with 100,000
      // processed, 20,000 heard and a limit of 48,000, it starts at 52,000.
      from = std::max(from, qlm_base::saturating_sub(processed_, options_.replay_limit));
    }
    const auto [start, samples] = replay_from(from);
    // Set before any audio is sent, so that no result can be stamped with the wrong offset.
    next_->offset->store(qlm_base::saturating_mul(start, ns_per_sample));
    if (!samples.empty()) next_->send(samples);
    next_->live_since = now;
    shared_->front = next_->serial;
    // The old session finishes its last turn, whose finals still count.
    current_ = std::move(next_);
    // A moved-from optional still holds a value, and `process` would take it for a session in
    // waiting.
    next_.reset();
    local_.reset();
    backoff_ = options_.retry_first;
    retry_at_.reset();
  }

  std::optional<Session> start_session(const std::shared_ptr<Events>& events, Instant now) {
    Session session;
    session.serial = serials_++;
    session.queue = std::make_shared<BlockQueue>(session_queue_blocks);
    session.phase = std::make_shared<SharedPhase>();
    session.offset = std::make_shared<std::atomic<std::uint64_t>>(0);
    session.stop = std::make_shared<std::atomic<bool>>(false);
    session.started = now;
    auto engine = std::make_shared<Engine>(events, shared_, session.offset, session.stop, session.serial);
    SessionInputs inputs{parts_.account, options_, session.queue, session.phase, std::move(engine), parts_.clock};
    // The thread's own inputs keep the queue, phase and engine alive after the consumer lets go. A
    // thread that cannot start counts as a failed session, so the usual back-off applies.
    if (!parts_.threads->start([inputs = std::move(inputs)] { run(inputs); })) {
      session.phase->set({Phase::Kind::failed});
    }
    return session;
  }

  void open_local(const std::shared_ptr<Events>& events) {
    if (local_) {
      shared_->front = local_->serial;
      return;
    }
    if (!parts_.speech_files->load()) return;
    const std::uint64_t serial = serials_++;
    const auto [start, samples] = replay_from(shared_->heard.load());
    auto offset = std::make_shared<std::atomic<std::uint64_t>>(qlm_base::saturating_mul(start, ns_per_sample));
    auto engine =
        std::make_shared<Engine>(events, shared_, std::move(offset), std::make_shared<std::atomic<bool>>(false), serial);
    Local local{parts_.local->open(), std::move(engine), serial};
    if (!local.consumer) return;
    if (!samples.empty()) local.consumer->process(samples, local.engine);
    shared_->front = serial;
    local_ = std::move(local);
  }

  Parts parts_;
  CloudOptions options_;
  std::shared_ptr<Shared> shared_;
  std::optional<Session> current_;
  std::optional<Session> next_;
  std::deque<float> history_;
  std::uint64_t processed_ = 0;
  std::chrono::nanoseconds backoff_;
  std::optional<Instant> retry_at_;
  std::uint64_t serials_ = 1;
  std::optional<Local> local_;
  // Stays set for the life of the consumer: after a refusal no further session starts, though a
  // live one goes on.
  bool refused_ = false;
};

}  // namespace

CloudOptions CloudOptions::defaults(std::string_view host) {
  CloudOptions options;
  if (!host.empty()) options.url = "wss://" + std::string(host) + "/v3/ws";
  return options;
}

Grant TokenFileAccount::token() {
  constexpr std::size_t token_limit = 16384;
  std::string text;
  try {
    text = qlm_base::read_file_prefix(path_, token_limit);
  } catch (const qlm_base::Error&) {
    return {Grant::Declined{}};
  }
  const std::string_view token = qlm_base::trim(text);
  if (token.empty()) return {Grant::Declined{}};
  return {Grant::Granted{std::string(token), {}, allowed_seconds_}};
}

// Finals pass from a replaced session too, as `front` is not asked; `stop_` is what silences one.
// Their end moves `heard`, from which a later replay can start.
void Engine::transcript(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) {
  if (!shared_->newest() || stop_->load()) return;
  const std::uint64_t offset = offset_->load();
  const std::uint64_t end = qlm_base::saturating_add(end_ns, offset);
  const std::uint64_t reached = end / ns_per_sample;
  std::uint64_t heard = shared_->heard.load();
  // A failed exchange loads the current value into `heard`, and the loop ends once another thread
  // has got as far, so the mark only rises.
  while (heard < reached && !shared_->heard.compare_exchange_weak(heard, reached)) {
  }
  events_->transcript(text, qlm_base::saturating_add(start_ns, offset), end);
}

void Engine::partial(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) {
  if (shared_->front.load() != serial_ || !shared_->newest()) return;
  const std::uint64_t offset = offset_->load();
  events_->partial(text, qlm_base::saturating_add(start_ns, offset), qlm_base::saturating_add(end_ns, offset));
}

bool SessionThreads::start(std::function<void()> body) {
  // The lock is held until the thread is listed in `running_`. The new thread needs the same lock
  // to report its end, so it cannot be counted down before it is listed.
  const std::scoped_lock lock(mutex_);
  reap();
  auto done = std::make_shared<std::atomic<bool>>(false);
  ++unreported_;
  try {
    std::thread thread([this, body = std::move(body), done] {
      qlm_base::name_this_thread("qlm-listen-cloud");
      try {
        body();
      } catch (...) {
        // A session that breaks is only a failed session; the count below still falls.
      }
      const std::scoped_lock finished(mutex_);
      done->store(true);
      if (unreported_ > 0) --unreported_;
      settled_.notify_all();
    });
    running_.push_back({std::move(thread), std::move(done)});
  } catch (const std::system_error&) {
    --unreported_;
    return false;
  }
  return true;
}

// The caller must hold `mutex_`. A thread sets `done` under that lock, so one seen as done no
// longer needs it, and the join cannot deadlock.
void SessionThreads::reap() {
  std::erase_if(running_, [](Running& running) {
    if (!running.done->load()) return false;
    running.thread.join();
    return true;
  });
}

bool SessionThreads::settle(std::chrono::nanoseconds timeout) {
  std::unique_lock lock(mutex_);
  // Returns at once when no session is counted. The threads may still be on their way out;
  // `join_all` waits for that.
  return settled_.wait_for(lock, timeout, [this] { return unreported_ == 0; });
}

void SessionThreads::join_all() {
  std::vector<Running> all;
  {
    // The list is taken out under the lock but joined without it, since a thread needs the lock to
    // finish.
    const std::scoped_lock lock(mutex_);
    all.swap(running_);
  }
  for (Running& running : all) running.thread.join();
}

CloudFactory::CloudFactory(std::shared_ptr<Account> account, std::shared_ptr<Consumers> local,
                           std::shared_ptr<std::atomic<bool>> cloud_on, CloudOptions options, Clock clock)
    : account_(std::move(account)),
      local_(std::move(local)),
      cloud_on_(std::move(cloud_on)),
      options_(std::move(options)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      threads_(std::make_shared<SessionThreads>()) {}

CloudFactory::~CloudFactory() { threads_->join_all(); }

std::unique_ptr<Consumer> CloudFactory::open() {
  auto shared = std::make_shared<Shared>();
  shared->openings = openings_;
  shared->ticket = ++*openings_;
  return std::make_unique<Cloud>(Parts{account_, local_, cloud_on_, speech_files_, threads_, clock_}, options_,
                                 std::move(shared));
}

void CloudFactory::disabled() { local_->disabled(); }

bool CloudFactory::needs_files() { return !cloud_on_->load() || !account_->may_grant(); }

// Open consumers share the flag and read it when they next open the recogniser; one already
// running is left alone.
void CloudFactory::speech(bool installed) {
  speech_files_->store(installed);
}

bool CloudFactory::settle(std::chrono::nanoseconds timeout) { return threads_->settle(timeout); }

}  // namespace qlm_listen::cloud
