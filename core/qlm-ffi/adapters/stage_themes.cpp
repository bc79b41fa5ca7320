/*
 * Works out for each output which themes its next take uses and whether edits to them are still
 * waiting. Every batch of edits advances a counter; a handover to a runner and a push of a stage
 * theme each keep the counter's value from when they began. A theme edited after that value is
 * pending. Changes to this state pass through one function, which publishes a report when it
 * differs from the last.
 */
#include "core/qlm-ffi/adapters/stage_themes.h"

#include <algorithm>
#include <utility>

#include "core/qlm-live/outputs/registry.h"
#include "core/qlm-proto/canonical.h"

namespace qlm_ffi {

using qlm_domain::Output;
using qlm_domain::OutputKind;
using qlm_domain::ThemeId;

bool StageThemes::State::edited_since(ThemeId theme, std::uint64_t clock) const {
  const auto edit = edited.find(theme);
  // Strictly later: an edit stamped 5 is covered by a push begun at 5, but not by one begun at 4.
  // A theme without an edit is not pending.
  return edit != edited.end() && edit->second > clock;
}

bool StageThemes::State::is_pending(Runner runner) const {
  const RunnerThemes& held = runners.at(runner);
  return std::ranges::any_of(held.themes,
                             [&](ThemeId theme) { return edited_since(theme, held.handover.clock_at); });
}

pb::OutputThemes StageThemes::State::themes_of(const Output& output) const {
  pb::OutputThemes row;
  row.set_output(output.id.value);
  if (output.kind == OutputKind::Stage) {
    const ThemeId theme = qlm_live::stage_theme_or_default(output.routing.stage_theme);
    row.add_next_take_themes(theme.value);
    // A stage theme that is not marked as loaded is not pending, however recently it was edited.
    row.set_pending(loaded.contains(theme) && edited_since(theme, loaded.at(theme)));
    return row;
  }
  // Any kind other than stage and announcement follows the service runner.
  const Runner runner = output.kind == OutputKind::Announcement ? Runner::Announcement : Runner::Service;
  for (const ThemeId theme : runners.at(runner).themes) row.add_next_take_themes(theme.value);
  row.set_pending(is_pending(runner));
  return row;
}

// Published under the lock, so that two reports never cross.
template <typename Change>
void StageThemes::change_and_report(Change change) {
  const auto state = state_.lock();
  change(*state);
  pb::Event event;
  pb::OutputThemesChanged& report = *event.mutable_output_themes_changed();
  for (const Output& output : state->outputs) *report.add_outputs() = state->themes_of(output);
  // Compared as a whole, so a change that alters no row stays silent.
  if (qlm_proto::same_message(report, state->reported)) return;
  state->reported = report;
  events_->publish_event(std::move(event));
}

void StageThemes::set_outputs(std::span<const Output> outputs) {
  change_and_report([&](State& state) { state.outputs.assign(outputs.begin(), outputs.end()); });
}

void StageThemes::note_edits(std::span<const std::uint64_t> themes) {
  change_and_report([&](State& state) {
    // The whole batch shares one new value, later than every handover and push begun so far.
    ++state.edit_clock;
    for (const std::uint64_t theme : themes) state.edited[ThemeId{theme}] = state.edit_clock;
  });
}

// Call this before reading the themes to hand over. If it returns 4 and an edit then makes the
// counter 5, the runner still shows as pending after the handover.
StageThemes::Handover StageThemes::begin_handover() const { return {state_.lock()->edit_clock}; }

void StageThemes::handed(Runner runner, Handover handover, std::set<ThemeId> themes) {
  change_and_report([&](State& state) { state.runners[runner] = {std::move(themes), handover}; });
}

bool StageThemes::is_pending(Runner runner) const { return state_.lock()->is_pending(runner); }

void StageThemes::begin_push(ThemeId theme) {
  // Stamped as the push begins, so an edit made during it leaves the theme unpushed.
  change_and_report([&](State& state) { state.loaded[theme] = state.edit_clock; });
}

void StageThemes::push_failed(ThemeId theme) {
  // Forgetting the theme also takes it out of unpushed, so it returns there only after another
  // push has begun.
  change_and_report([&](State& state) { state.loaded.erase(theme); });
}

std::vector<ThemeId> StageThemes::unpushed() const {
  const auto state = state_.lock();
  std::vector<ThemeId> themes;
  for (const auto& [theme, pushed_at] : state->loaded) {
    if (state->edited_since(theme, pushed_at)) themes.push_back(theme);
  }
  return themes;
}

google::protobuf::RepeatedPtrField<pb::OutputThemes> StageThemes::derived() const {
  // Copies the rows of the last published report while the lock is held, without working them out
  // again.
  return state_.lock()->reported.outputs();
}

}  // namespace qlm_ffi
