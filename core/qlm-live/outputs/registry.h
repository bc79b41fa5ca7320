// The configured outputs and the screens attached now. Every change matches the two again, so a
// projector that is plugged back in finds its output. Owned by the live thread; refusals throw
// `LiveError`.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/qlm-base/id.h"
#include "core/qlm-live/state/snapshot.h"

namespace qlm_live {

// What outlives a restart.
struct SavedTopology {
  std::vector<Output> outputs;
  // Slots are retired, never freed, because saved layer masks name them.
  std::uint64_t slots_ever_used = 0;
  // Whether the starting outputs were ever made.
  bool seeded = false;

  bool operator==(const SavedTopology&) const = default;
};

// An output drawn on the only attached screen while its own is missing.
struct StandIn {
  OutputId output;
  ScreenIdentity screen;

  bool operator==(const StandIn&) const = default;
};

// The part of an output that the operator sets in one go.
struct OutputSettings {
  // Absent makes it headless.
  std::optional<ScreenIdentity> screen;
  OutputKind kind = OutputKind::Audience;
  CanvasFit canvas_fit = CanvasFit::Contain;
  bool audio = false;
  ThemeId stage_theme;
};

// The theme that a stage output draws: the one it names, or else the built-in one.
[[nodiscard]] ThemeId stage_theme_or_default(ThemeId named);

class OutputRegistry {
 public:
  [[nodiscard]] static OutputRegistry restored(SavedTopology saved);

  OutputId create(qlm_base::IdGen& ids, const OutputSettings& settings);
  void update(OutputId id, const OutputSettings& settings);
  void set_routing(OutputId id, LayerKindMask layers);
  void remove(OutputId id);
  // The first report that comes with a generator also makes the starting outputs. True when
  // anything changed.
  bool set_screens(std::vector<ScreenIdentity> screens, qlm_base::IdGen* ids);

  [[nodiscard]] const SavedTopology& saved() const { return saved_; }
  // In order of creation.
  [[nodiscard]] const std::vector<Output>& outputs() const { return saved_.outputs; }
  // Left to right, then top to bottom.
  [[nodiscard]] const std::vector<ScreenIdentity>& screens() const { return screens_; }
  [[nodiscard]] const std::optional<StandIn>& stand_in() const { return stand_in_; }
  [[nodiscard]] const std::set<OutputId>& connected() const { return connected_; }

  [[nodiscard]] PublishedOutputs published() const;
  // That there is no output at all, or which outputs' screens are unplugged.
  [[nodiscard]] std::vector<NeedsHand> screen_rows() const;

  bool operator==(const OutputRegistry&) const = default;

 private:
  std::vector<Output>::iterator find(OutputId id);
  // One screen draws one output: another output already drawn there keeps it.
  void check_screen_is_free(OutputId id, const std::optional<ScreenIdentity>& screen) const;
  void seed(qlm_base::IdGen& ids);
  void rematch();

  SavedTopology saved_;
  std::vector<ScreenIdentity> screens_;
  std::optional<StandIn> stand_in_;
  std::set<OutputId> connected_;
};

}  // namespace qlm_live
