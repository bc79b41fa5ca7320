// Everything that the live thread owns, and the one road by which a change to it is published.
// Only the live thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/qlm-live/cue/runners.h"
#include "core/qlm-live/host.h"
#include "core/qlm-live/layout/layout_deps.h"

namespace qlm_live {

struct AnnouncementTiming {
  // Zero advances only by hand.
  std::uint64_t interval_ns = 0;
  bool looping = false;
  // Absent while the roll does not advance by itself.
  std::optional<std::uint64_t> deadline_ns;
};

class Air {
 public:
  // Takes the restored outputs and timers, and the id generator, out of `deps`.
  Air(LiveDeps& deps, std::shared_ptr<SnapshotSlot> slot);

  LiveState state;
  Runners runners;
  AnnouncementTiming roll;
  OutputRegistry registry;
  LayoutDeps layout;
  // Null when none could be seeded.
  std::unique_ptr<qlm_base::IdGen> ids;
  // Read once for each command or tick, so that all it stamps agrees.
  std::uint64_t now = 0;

  // The answer of a command that has nothing to publish.
  [[nodiscard]] reply::Applied unchanged() const { return {state.seq, state.position}; }
  // For a change that moves no word.
  reply::Applied publish();
  // Lays slides and stage displays out first.
  reply::Applied publish_with_stage();
  // Lays them out for the passing of time, and publishes only if that shows.
  void refresh_words();
  // Publishes the registry's outputs if they changed, and reports its state in any case.
  reply::Applied publish_topology();

 private:
  bool rebuild() { return layout.rebuild(state, runners, registry.outputs(), now); }
  bool install_topology();
  LiveStateChanged report(const SceneSnapshot& scene);

  std::shared_ptr<SnapshotSlot> slot_;
  std::shared_ptr<EventSink> events_;
  std::shared_ptr<MediaResources> media_;
  // What was reported when the wall froze. It stays true of the wall until the freeze ends.
  std::optional<LiveStateChanged> frozen_event_;
};

}  // namespace qlm_live
