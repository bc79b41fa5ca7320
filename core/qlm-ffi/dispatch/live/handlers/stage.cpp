// What the booth tells the stage: the time of day, and messages.
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;

pb::SetWallClockResponse set_wall_clock(LiveDispatcher& core, const pb::SetWallClockRequest& request) {
  const command::SetWallClock order{request.hour(), request.minute(), request.second()};
  applied(core, order);
  // The shared clock is changed only after the live thread has taken the order. An order that
  // gives no reading leaves the earlier time in place.
  if (const auto time = order.reading()) core.live().wall_clock.exchange(time);
  return {};
}

std::string message_text(std::string_view typed) {
  constexpr std::size_t most_characters = 200;
  // Trimming comes first, so a message of spaces alone counts as empty, and spaces around the
  // words do not use up the limit.
  const std::string_view text = qlm_base::trim(typed);
  if (text.empty())
    throw CommandError::invalid_arg("a stage message needs words; ClearStageMessage takes one down");
  // The limit is on characters and not on bytes: 200 letters "é" take 400 bytes in UTF-8 and still
  // pass, while 201 are refused.
  if (const std::size_t count = qlm_base::count_characters(text); count > most_characters) {
    throw CommandError::invalid_arg(
        fmt::format("a stage message is at most {} characters, and this one is {}", most_characters, count));
  }
  return std::string(text);
}

StageMessageHold message_hold(pb::StageMessageHold wire) {
  switch (wire) {
    case pb::STAGE_MESSAGE_HOLD_TEN_SECONDS: return StageMessageHold::TenSeconds;
    case pb::STAGE_MESSAGE_HOLD_THIRTY_SECONDS: return StageMessageHold::ThirtySeconds;
    case pb::STAGE_MESSAGE_HOLD_UNTIL_CLEARED: return StageMessageHold::UntilCleared;
    // There is no hold to fall back on, so a client has to choose one.
    default:
      throw CommandError::invalid_arg(
          "a stage message's hold is ten seconds, thirty seconds or until cleared; it was not set");
  }
}

pb::SendStageMessageResponse send_stage_message(LiveDispatcher& core,
                                                const pb::SendStageMessageRequest& request) {
  // The text and the hold are both checked here, before fonts are loaded or a command is sent.
  const command::SendStageMessage order{message_text(request.text()), message_hold(request.hold())};
  // The fallback fonts are loaded before the order, so that they are ready when the message is
  // first drawn. The untrimmed text serves as well, since it differs only in the space around it.
  core.fonts()->load_fallbacks(request.text());
  applied(core, order);
  return {};
}

pb::ClearStageMessageResponse clear_stage_message(LiveDispatcher& core, const pb::ClearStageMessageRequest&) {
  applied(core, command::ClearStageMessage{});
  return {};
}

}  // namespace

void add_stage_routes(Router& router) {
  router.add(set_wall_clock);
  router.add(send_stage_message);
  router.add(clear_stage_message);
}

}  // namespace qlm_ffi
