// An edit to a theme that is on air waits for the next take. This knows which themes each output
// will use then and whether such an edit is waiting, and publishes OutputThemesChanged whenever that
// changes. Any thread; it takes no other lock while it holds its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/stage/output.h"
#include "core/qlm-ffi/events/event_publisher.h"

namespace qlm_ffi {

enum class Runner : std::uint8_t { Service, Announcement };

class StageThemes {
 public:
  using ThemeId = qlm_domain::ThemeId;

  // How many edits had been made when a resolution began.
  struct Handover {
    std::uint64_t clock_at = 0;
  };

  explicit StageThemes(std::shared_ptr<EventPublisher> events) : events_(std::move(events)) {}

  void set_outputs(std::span<const qlm_domain::Output> outputs);
  void note_edits(std::span<const std::uint64_t> themes);

  // A runner's playlist. A handover that fails is simply never finished.
  [[nodiscard]] Handover begin_handover() const;
  // The runner now holds a resolution that read these themes.
  void handed(Runner runner, Handover handover, std::set<ThemeId> themes);
  [[nodiscard]] bool is_pending(Runner runner) const;

  // The stage themes that the live engine holds.
  void begin_push(ThemeId theme);
  void push_failed(ThemeId theme);
  // Those that were edited since they were last pushed.
  [[nodiscard]] std::vector<ThemeId> unpushed() const;

  [[nodiscard]] google::protobuf::RepeatedPtrField<pb::OutputThemes> derived() const;

 private:
  struct RunnerThemes {
    std::set<ThemeId> themes;
    Handover handover;
  };

  struct State {
    std::vector<qlm_domain::Output> outputs;
    std::uint64_t edit_clock = 0;
    // The clock at each theme's last edit, and at each stage theme's last push.
    std::map<ThemeId, std::uint64_t> edited;
    std::map<ThemeId, std::uint64_t> loaded;
    std::map<Runner, RunnerThemes> runners{{Runner::Service, {}}, {Runner::Announcement, {}}};
    pb::OutputThemesChanged reported;

    [[nodiscard]] bool edited_since(ThemeId theme, std::uint64_t clock) const;
    [[nodiscard]] bool is_pending(Runner runner) const;
    [[nodiscard]] pb::OutputThemes themes_of(const qlm_domain::Output& output) const;
  };

  template <typename Change>
  void change_and_report(Change change);

  std::shared_ptr<EventPublisher> events_;
  qlm_base::Guarded<State> state_{std::in_place};
};

}  // namespace qlm_ffi
