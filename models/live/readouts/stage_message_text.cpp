/*
 * Words the stage message and the time it has left, where an end time of zero means that it stays
 * until cleared.
 */
#include "models/live/readouts/stage_message_text.h"

#include "core/qlm-base/saturating.h"
#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm::StageMessageText {

QString quoted(const QString& text) { return qformat("“{}”", text); }

QString left(const pb::StageMessage& message, std::uint64_t nowNs) {
  if (message.until_ns() == 0) return untilCleared;
  const std::uint64_t remaining = qlm_base::saturating_sub(message.until_ns(), nowNs);
  // Just under a second is added, so 1.2 s left counts as 2; a time already past counts as zero
  // left.
  return clockText(qlm_base::saturating_add(remaining, nsPerSecond - 1));
}

QString chip(const pb::StageMessage& message, std::uint64_t nowNs) {
  return qformat("Stage: {} · {}", message.text(), left(message, nowNs));
}

}  // namespace qlm::StageMessageText
