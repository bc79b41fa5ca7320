/*
 * Pairs each waiting caller with its outcome, and queues commands without blocking the sender.
 */
#include "core/qlm-live/mailbox.h"

#include <utility>

namespace qlm_live {

Outcome ReplyTo::await(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  // The predicate also covers an outcome delivered before the wait began, and spurious wake-ups.
  if (delivered_.wait_for(lock, patience, [this] { return outcome_.has_value(); }))
    return std::move(*outcome_);
  // Set under the same lock that `deliver` takes, so an outcome cannot fall between the two.
  gave_up_ = true;
  return std::unexpected(LiveError::timed_out());
}

std::optional<Outcome> ReplyTo::deliver(Outcome outcome) {
  const std::scoped_lock lock(mutex_);
  if (gave_up_) return outcome;
  outcome_.emplace(std::move(outcome));
  delivered_.notify_one();
  return std::nullopt;
}

std::expected<void, LiveError> Mailbox::enqueue(LiveMessage message) {
  // Taken first, because the message is moved away below.
  const std::string_view name = command_name(message.command);
  const qlm_base::SendResult result = commands.try_send(std::move(message));
  if (result == qlm_base::SendResult::sent) return {};
  if (result == qlm_base::SendResult::closed) return std::unexpected(LiveError::not_running());
  notices.send({name, LiveError::queue_full()});
  return std::unexpected(LiveError::queue_full());
}

}  // namespace qlm_live
