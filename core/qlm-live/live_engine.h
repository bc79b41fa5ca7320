// The live engine without its thread: it applies one command at a time, and does on each tick what
// the passing of time asks for. One thread only; `LiveHandle` provides it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/qlm-live/apply/air.h"
#include "core/qlm-live/command.h"

namespace qlm_live {

class LiveEngine {
 public:
  LiveEngine(LiveDeps deps, std::shared_ptr<SnapshotSlot> slot);

  // Its events are emitted before it returns. Whatever goes wrong fails this command alone, because
  // the service has to go on.
  Outcome apply(const LiveCommand& command);

  // To be called a few times a second.
  void tick();

 private:
  template <typename Work>
  Outcome run(Work work);

  void each_second();
  void fire_timed_ends();
  void report_side_effects();

  LiveDeps host_;
  std::shared_ptr<SnapshotSlot> slot_;
  Air air_;
  // What the timer sink last heard.
  Timers reported_timers_;
  std::uint64_t next_second_ns_;
};

}  // namespace qlm_live
