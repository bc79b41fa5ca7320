// Turns each of the live engine's events into one wire event and publishes it. It decides nothing
// and holds no lock; the live engine calls it from its own threads.
#pragma once

#include <memory>

#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-live/host.h"

namespace qlm_ffi {

class LiveEvents final : public qlm_live::EventSink {
 public:
  explicit LiveEvents(std::shared_ptr<EventPublisher> publisher) : publisher_(std::move(publisher)) {}

  void emit(qlm_live::LiveEvent event) override;

 private:
  std::shared_ptr<EventPublisher> publisher_;
};

pb::StandIn stand_in_pb(const qlm_live::StandIn& stand_in);

}  // namespace qlm_ffi
