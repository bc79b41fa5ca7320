// Where every part of the engine sends its events. Any thread may publish; it never waits or fails.
#pragma once

#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

class EventPublisher {
 public:
  virtual ~EventPublisher() = default;

  // The event needs only its body: the publisher numbers and stamps it.
  virtual void publish_event(pb::Event event) = 0;
};

}  // namespace qlm_ffi
