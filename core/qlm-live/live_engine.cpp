/*
 * Runs commands and ticks through one wrapper, which fixes the time, does the work, reports side
 * effects and turns exceptions into refusals. A tick handles what has come due in order: the
 * once-a-second work, finished transitions, timed slide ends, an expired stage message and the
 * announcement.
 */
#include "core/qlm-live/live_engine.h"

#include <exception>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-live/apply/apply.h"

namespace qlm_live {

LiveEngine::LiveEngine(LiveDeps deps, std::shared_ptr<SnapshotSlot> slot)
    : host_(std::move(deps)),
      slot_(std::move(slot)),
      air_(host_, slot_),
      reported_timers_(air_.state.timers),
      next_second_ns_(qlm_base::saturating_add(host_.clock->now_ns(), second_ns)) {}

template <typename Work>
Outcome LiveEngine::run(Work work) {
  try {
    // Read once, so that everything one command does happens at the same instant.
    air_.now = host_.clock->now_ns();
    Reply reply = work();
    // Skipped when the work throws. Timer changes made by then are still noticed after the next
    // success, because they are compared with what was last reported.
    report_side_effects();
    return reply;
  } catch (const LiveError& refusal) {
    return std::unexpected(refusal);
  } catch (const std::exception& failure) {
    host_.log.error("live", failure.what());
    return std::unexpected(LiveError::failed(failure.what()));
  }
}

Outcome LiveEngine::apply(const LiveCommand& command) {
  return run(
      [&] { return std::visit([&](const auto& order) { return qlm_live::apply(air_, order); }, command); });
}

void LiveEngine::tick() {
  slot_->release_replaced();
  run([&] {
    if (air_.now >= next_second_ns_) each_second();
    if (air_.state.settle_transitions(air_.now)) air_.publish();
    fire_timed_ends();
    const auto& message = air_.state.stage_message;
    // A message without an end time stays until something else clears it.
    if (message && message->until_ns && air_.now >= *message->until_ns) {
      qlm_live::apply(air_, command::ClearStageMessage{});
    }
    tick_announcement(air_);
    return air_.unchanged();
  });
}

void LiveEngine::each_second() {
  // Missed seconds are skipped, and the phase is kept.
  const std::uint64_t seconds_due = (air_.now - next_second_ns_) / second_ns + 1;
  // If a second was due at 10 s and it is now 12.3 s, three are due and the next falls at 13 s.
  next_second_ns_ = qlm_base::saturating_add(next_second_ns_, seconds_due * second_ns);

  for (const auto& [id, timer] : air_.state.timers) {
    if (timer.running) host_.events->emit(TimerTick{id, timer.remaining_at(air_.now)});
  }
  host_.health->drain_health(*host_.events);
  air_.refresh_words();
}

void LiveEngine::fire_timed_ends() {
  // A due end either clears the layer it names or moves its runner on with that runner's own
  // command.
  const auto fire = [&](CueRunner& runner, auto move_on) {
    const auto due = runner.take_due_end(air_.state.layers, air_.now);
    if (!due) return;
    if (due->end.action == EndAction::Clear) {
      qlm_live::apply(air_, command::ClearLayer{due->layer});
    } else {
      qlm_live::apply(air_, move_on);
    }
  };
  fire(air_.runners.service, command::Next{});
  fire(air_.runners.announcement, command::AnnouncementNext{});
}

void LiveEngine::report_side_effects() {
  for (FontSubstituted& substitution : air_.layout.take_substitutions())
    host_.events->emit(std::move(substitution));
  // Compared with the last report, so the sink is not called for commands that leave the timers
  // alone.
  if (air_.state.timers == reported_timers_) return;
  reported_timers_ = air_.state.timers;
  host_.timer_sink->timers_changed(reported_timers_);
}

}  // namespace qlm_live
