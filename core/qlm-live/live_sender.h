// The way to the live thread. Cheap to copy; any thread may use one, even after the engine has stopped.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>

#include "core/qlm-live/command.h"
#include "core/qlm-live/reply.h"

namespace qlm_live {

// A stalled live thread can neither hang its callers nor grow its queue without end.
inline constexpr std::size_t command_queue_capacity = 256;
inline constexpr std::chrono::milliseconds default_reply_patience{50};

// How long every caller in this process waits for a reply. Only tests change it: on a loaded
// machine any command can be late.
void set_reply_patience(std::chrono::milliseconds patience);
[[nodiscard]] std::chrono::milliseconds reply_patience();

struct Mailbox;

class LiveSender {
 public:
  explicit LiveSender(std::shared_ptr<Mailbox> mailbox) : mailbox_(std::move(mailbox)) {}

  // Posts the command and waits for its outcome. One that is late still runs: the caller gets
  // `timed_out`, and the outcome follows as `CommandAbandoned`.
  [[nodiscard]] Outcome call(LiveCommand command,
                             std::chrono::milliseconds patience = reply_patience()) const;

  // Posts the command and never waits. Its outcome is dropped.
  std::expected<void, LiveError> send(LiveCommand command) const;

 private:
  std::shared_ptr<Mailbox> mailbox_;
};

}  // namespace qlm_live
