// The queues between the engine's senders and its two threads. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>

#include "core/qlm-base/threads/channel.h"
#include "core/qlm-live/events.h"
#include "core/qlm-live/live_sender.h"

namespace qlm_live {

// Where one caller waits. An outcome is either taken by it or refused, never both and never lost.
class ReplyTo {
 public:
  [[nodiscard]] Outcome await(std::chrono::milliseconds patience);
  // Hands the outcome over whole, or back when the caller has given up. It is moved rather than
  // copied, so that no part of it is shared between the two threads.
  std::optional<Outcome> deliver(Outcome outcome);

 private:
  std::mutex mutex_;
  std::condition_variable delivered_;
  std::optional<Outcome> outcome_;
  bool gave_up_ = false;
};

struct LiveMessage {
  LiveCommand command;
  // Null when nobody waits.
  std::shared_ptr<ReplyTo> reply;
};

struct Mailbox {
  qlm_base::Channel<LiveMessage> commands{command_queue_capacity};
  // Raised on callers' threads, which must not call the event sink themselves.
  qlm_base::Channel<CommandRejected> notices{qlm_base::Channel<CommandRejected>::unbounded};

  std::expected<void, LiveError> enqueue(LiveMessage message);
};

}  // namespace qlm_live
