// Stand-ins for the listener's neighbours: a capture backend whose inputs the test sets and whose
// open streams it drives, a consumer factory whose consumers say what the test tells them, and an
// event sink that records. All may be called from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-listen/source/backend.h"
#include "core/qlm-listen/status/status.h"
#include "tests/support/wait_for.h"

namespace qlm_listen::testing {

// Each opened stream is recorded in `streams` and shares one running flag with the handle given to
// the caller. Dropping the handle clears the flag, while the record and its sink stay. A test that
// changes the inputs or refusals while a listener is running must hold `mutex`.
class FakeBackend final : public source::Backend {
 public:
  struct Stream {
    std::string id;
    std::shared_ptr<source::CaptureSink> sink;
    std::shared_ptr<std::atomic<bool>> running;
  };

  std::vector<source::InputInfo> list_inputs() override {
    const std::scoped_lock lock(mutex);
    return inputs;
  }

  std::expected<std::unique_ptr<source::CaptureHandle>, source::OpenError> open(
      const std::string& id, std::shared_ptr<source::CaptureSink> sink) override {
    const std::scoped_lock lock(mutex);
    // Every attempt counts, including those refused below.
    ++opens;
    // Refusals come before the search of the inputs, so a test can make a listed input fail with
    // the error it chooses.
    if (auto refusal = refusals.find(id); refusal != refusals.end()) return std::unexpected(refusal->second);
    bool present = false;
    for (const auto& input : inputs) present = present || input.id == id;
    if (!present) return std::unexpected(source::OpenError{source::OpenError::Kind::not_found, {}});
    auto running = std::make_shared<std::atomic<bool>>(true);
    streams.push_back({id, std::move(sink), running});
    return std::make_unique<Handle>(running);
  }

  // The sink of the newest stream that still runs.
  std::shared_ptr<source::CaptureSink> live_sink() {
    // The sink is handed out as a shared pointer, so the caller can feed it after the lock is
    // released and even if the stream ends meanwhile. The result is null when nothing runs.
    const std::scoped_lock lock(mutex);
    for (auto stream = streams.rbegin(); stream != streams.rend(); ++stream) {
      if (*stream->running) return stream->sink;
    }
    return nullptr;
  }
  int running_streams() {
    const std::scoped_lock lock(mutex);
    int count = 0;
    for (const auto& stream : streams) count += *stream.running ? 1 : 0;
    return count;
  }

  std::mutex mutex;
  std::vector<source::InputInfo> inputs;
  std::map<std::string, source::OpenError> refusals;
  std::vector<Stream> streams;
  int opens = 0;

 private:
  struct Handle final : source::CaptureHandle {
    explicit Handle(std::shared_ptr<std::atomic<bool>> running) : running(std::move(running)) {}
    // The flag is atomic and shared, so the handle needs neither the lock nor a living backend
    // when it goes.
    ~Handle() override { *running = false; }
    std::shared_ptr<std::atomic<bool>> running;
  };
};

// What every consumer of a `FakeConsumers` answers, set by the test.
struct ConsumerScript {
  // Guards `readiness`, `engine` and `heard`; the two atomics can be read without it.
  std::mutex mutex;
  Readiness readiness{Readiness::Kind::ready, {}};
  status::EngineKind engine = status::EngineKind::this_computer;
  // Counted by the listener's worker and read by the test as it waits.
  std::atomic<std::size_t> samples{0};
  std::vector<float> heard;
  // Rises when a consumer is built and falls when it is destroyed, so zero means that none is held
  // any more.
  std::atomic<int> alive{0};
};

// All consumers opened here share one script. Samples therefore add up across reopenings, and a
// changed readiness or engine shows in consumers already open at their next call.
class FakeConsumers final : public Consumers {
 public:
  explicit FakeConsumers(bool needs = true) : needs(needs) {}

  std::unique_ptr<Consumer> open() override { return std::make_unique<Fake>(script); }
  void disabled() override { ++disables; }
  bool needs_files() override { return needs; }
  void speech(bool installed) override {
    // The script's mutex also guards `speech_calls`, so a test reading that list while the
    // listener runs must take it.
    const std::scoped_lock lock(script->mutex);
    speech_calls.push_back(installed);
  }

  std::shared_ptr<ConsumerScript> script = std::make_shared<ConsumerScript>();
  std::atomic<bool> needs;
  std::atomic<int> disables{0};
  std::vector<bool> speech_calls;

 private:
  struct Fake final : Consumer {
    // The parameter hides the member and has been moved from by now, so the count must go through
    // `this->script`.
    explicit Fake(std::shared_ptr<ConsumerScript> script) : script(std::move(script)) { ++this->script->alive; }
    ~Fake() override { --script->alive; }
    void process(std::span<const float> samples, const std::shared_ptr<Events>&) override {
      const std::scoped_lock lock(script->mutex);
      // The count rises before the samples are stored. A test that waits on `samples` must take
      // the mutex before reading `heard`, or it may miss the block just counted.
      script->samples += samples.size();
      script->heard.insert(script->heard.end(), samples.begin(), samples.end());
    }
    Readiness readiness() override {
      const std::scoped_lock lock(script->mutex);
      return script->readiness;
    }
    status::EngineKind engine() override {
      const std::scoped_lock lock(script->mutex);
      return script->engine;
    }
    std::shared_ptr<ConsumerScript> script;
  };
};

// A capture sink that throws everything away.
struct NullSink final : source::CaptureSink {
  void frames(std::span<const float>, std::uint16_t, std::uint32_t) override {}
  void lost() override {}
};

struct Heard {
  std::string text;
  std::uint64_t start_ns = 0;
  std::uint64_t end_ns = 0;
  bool partial = false;
};

// The getters return copies made under the lock, so a test can walk through them while other
// threads go on publishing.
class RecordedEvents final : public Events {
 public:
  void status(const status::Status& status) override {
    const std::scoped_lock lock(mutex_);
    statuses_.push_back(status);
  }
  void transcript(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) override {
    const std::scoped_lock lock(mutex_);
    heard_.push_back({std::string(text), start_ns, end_ns, false});
  }
  void partial(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) override {
    const std::scoped_lock lock(mutex_);
    heard_.push_back({std::string(text), start_ns, end_ns, true});
  }

  std::vector<status::Status> statuses() const {
    const std::scoped_lock lock(mutex_);
    return statuses_;
  }
  std::vector<Heard> heard() const {
    const std::scoped_lock lock(mutex_);
    return heard_;
  }
  std::vector<status::State> states() const {
    std::vector<status::State> states;
    // The lock is taken inside statuses(); holding it here as well would lock a mutex that is not
    // recursive twice.
    for (const auto& status : statuses()) states.push_back(status.state);
    return states;
  }
  // Waits until some published status satisfies `match`.
  template <typename Match>
  bool await(Match match) const {
    // Each try looks through the whole record, so a status published before the call also
    // satisfies it. Call clear() first to wait for a new one. `match` runs on a copy with the lock
    // released.
    return qlm_test::wait_for([&] {
      for (const auto& status : statuses()) {
        if (match(status)) return true;
      }
      return false;
    });
  }
  bool await_state(status::State state) const {
    return await([state](const status::Status& status) { return status.state == state; });
  }
  void clear() {
    const std::scoped_lock lock(mutex_);
    // Only the statuses are dropped; transcripts and partials stay recorded.
    statuses_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<status::Status> statuses_;
  std::vector<Heard> heard_;
};

}  // namespace qlm_listen::testing
