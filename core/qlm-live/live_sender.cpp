#include "core/qlm-live/live_sender.h"

#include <utility>

#include "core/qlm-live/mailbox.h"

namespace qlm_live {

Outcome LiveSender::call(LiveCommand command, std::chrono::milliseconds patience) const {
  const auto reply = std::make_shared<ReplyTo>();
  const auto posted = mailbox_->enqueue({std::move(command), reply});
  if (!posted) return std::unexpected(posted.error());
  return reply->await(patience);
}

std::expected<void, LiveError> LiveSender::send(LiveCommand command) const {
  return mailbox_->enqueue({std::move(command), nullptr});
}

}  // namespace qlm_live
