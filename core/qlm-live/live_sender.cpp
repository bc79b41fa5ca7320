/*
 * Posts commands to the mailbox, with a reply slot when the caller waits and without one when it
 * does not.
 */
#include "core/qlm-live/live_sender.h"

#include <atomic>
#include <utility>

#include "core/qlm-live/mailbox.h"

namespace qlm_live {
namespace {

// Atomic because any thread may read it while another sets it.
std::atomic<std::chrono::milliseconds> current_patience = default_reply_patience;

}  // namespace

void set_reply_patience(std::chrono::milliseconds patience) { current_patience = patience; }

std::chrono::milliseconds reply_patience() { return current_patience; }

Outcome LiveSender::call(LiveCommand command, std::chrono::milliseconds patience) const {
  // Shared with the message, since a caller that gives up leaves before the live thread delivers.
  const auto reply = std::make_shared<ReplyTo>();
  const auto posted = mailbox_->enqueue({std::move(command), reply});
  if (!posted) return std::unexpected(posted.error());
  return reply->await(patience);
}

std::expected<void, LiveError> LiveSender::send(LiveCommand command) const {
  return mailbox_->enqueue({std::move(command), nullptr});
}

}  // namespace qlm_live
