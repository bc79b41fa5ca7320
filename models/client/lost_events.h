// The engine's event bus never waits: a copy that does not fit its queue is dropped, and only a gap
// in the events' numbers shows it. When the core client finds such a gap it hands its subscribers,
// after the event that showed it, one event with neither a body nor a number: a notice that events
// were lost (every event of the engine has both). A model that learns a status, a progress or a list
// only from events then reads it again.
//
//   void handle(const pb::Event& event) {
//     if (saysEventsWereLost(event)) return readStatus();
//     ...
//   }
#pragma once

#include "core/qlm-proto/messages.h"

namespace qlm {

[[nodiscard]] inline bool saysEventsWereLost(const pb::Event& event) {
  return event.body_case() == pb::Event::BODY_NOT_SET && event.seq() == 0;
}

}  // namespace qlm
