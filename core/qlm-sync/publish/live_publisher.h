// The thread that tells the church's server what is on the wall ("qlm-sync-live"). The event bus's
// tap hands it values through a one-slot mailbox, where the latest wins and the tap never waits.
// It lets each value settle, drops one equal to the last it handled, resolves it into the record
// posted, drops that too when it equals the last post, and posts it. After the server asks it to
// slow down it holds off; any other failure is noted and the next change goes out as usual.
//
// Threads: `offer` from any thread, without waiting for a post. The destructor stops the thread,
// aborts a post in flight and joins it; a pending value is dropped.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/qlm-sync/client/client.h"

namespace qlm_sync::publish {

struct PublishOptions {
  std::chrono::milliseconds settle{250};
  std::chrono::milliseconds slow_down = std::chrono::seconds(30);
};

// `Value` is what the tap sees on air: nothing, or a cue. `Resolve` makes the record of a cue, or
// answers that the library is gone (nothing is then posted).
template <typename Value>
class LivePublisher {
 public:
  using OnAir = std::optional<wire::OnAir>;
  using Resolve = std::function<std::optional<OnAir>(const Value&)>;
  using Note = std::function<void(std::string)>;

  LivePublisher(std::shared_ptr<client::SyncClient> client, Resolve resolve, Note note,
                PublishOptions options)
      : client_(std::move(client)),
        resolve_(std::move(resolve)),
        note_(std::move(note)),
        options_(options),
        thread_([this] { run(); }) {}

  LivePublisher(const LivePublisher&) = delete;
  LivePublisher& operator=(const LivePublisher&) = delete;

  ~LivePublisher() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    cancel_.store(true);
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void offer(Value value) {
    {
      const std::lock_guard lock(mutex_);
      pending_ = std::move(value);
    }
    wake_.notify_all();
  }

 private:
  using Clock = std::chrono::steady_clock;

  void run() {
    pthread_setname_np(pthread_self(), "qlm-sync-live");
    std::optional<Value> last_cue;
    std::optional<OnAir> last_posted;
    std::optional<Clock::time_point> hold_off;
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return pending_ || stop_; });
      if (stop_) return;
      auto deadline = Clock::now() + options_.settle;
      if (hold_off && *hold_off > deadline) deadline = *hold_off;
      if (wake_.wait_until(lock, deadline, [&] { return stop_; })) return;
      std::optional<Value> taken = std::exchange(pending_, std::nullopt);
      lock.unlock();
      if (!taken) continue;
      if (last_cue && *last_cue == *taken) {
        hold_off.reset();
        continue;
      }
      auto resolved = resolve_(*taken);
      if (!resolved) {
        last_cue = std::move(taken);
        hold_off.reset();
        continue;
      }
      OnAir on_air = *resolved ? OnAir(wire::OnAir::fitted(**resolved)) : OnAir{};
      if (last_posted && *last_posted == on_air) {
        last_cue = std::move(taken);
        hold_off.reset();
        continue;
      }
      auto posted = client_->publish(on_air, &cancel_);
      if (posted) {
        last_posted = std::move(on_air);
        last_cue = std::move(taken);
        hold_off.reset();
        continue;
      }
      last_posted.reset();
      last_cue.reset();
      if (posted.error().slow_down()) {
        hold_off = Clock::now() + options_.slow_down;
      } else {
        hold_off.reset();
      }
      note_("live/publish dropped: " + posted.error().display());
    }
  }

  const std::shared_ptr<client::SyncClient> client_;
  const Resolve resolve_;
  const Note note_;
  const PublishOptions options_;
  std::atomic<bool> cancel_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Value> pending_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace qlm_sync::publish
