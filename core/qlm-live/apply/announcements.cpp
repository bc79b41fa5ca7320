// The announcement roll, which runs beside the service on a layer of its own.
#include "core/qlm-base/saturating.h"
#include "core/qlm-live/apply/apply.h"

namespace qlm_live {
namespace {

// Counts from `now`. An interval of zero leaves no deadline, so the roll then moves only by hand.
void restart_interval(Air& air) {
  air.roll.deadline_ns.reset();
  if (air.roll.interval_ns != 0)
    air.roll.deadline_ns = qlm_base::saturating_add(air.now, air.roll.interval_ns);
}

bool advance_roll(Air& air) { return air.runners.announcement.advance(air.state, air.roll.looping, air.now); }

}  // namespace

Reply apply(Air& air, const command::SetAnnouncementPlaylist& order) {
  if (!order.playlist) return apply(air, command::AnnouncementStop{});
  // Replaces the whole timing, so a running deadline is dropped too; `LoadAnnouncementPlaylist`
  // sets the next one.
  air.roll = {.interval_ns = order.auto_advance_ms * millisecond_ns, .looping = order.looping};
  return air.unchanged();
}

Reply apply(Air& air, const command::LoadAnnouncementPlaylist& order) {
  air.runners.announcement.load(air.state, order.playlist, air.now);
  advance_roll(air);
  restart_interval(air);
  return air.publish_with_stage();
}

Reply apply(Air& air, command::AnnouncementNext) {
  advance_roll(air);
  // A step by hand gives the new slide a full interval, but does not start a roll that has no
  // deadline.
  if (air.roll.deadline_ns) restart_interval(air);
  return air.publish_with_stage();
}

Reply apply(Air& air, command::AnnouncementStop) {
  air.roll.deadline_ns.reset();
  air.runners.announcement.rewind();
  air.state.layers[LayerKind::Announcement] = {};
  return air.publish_with_stage();
}

void tick_announcement(Air& air) {
  if (!air.roll.deadline_ns || air.now < *air.roll.deadline_ns) return;
  // Counted from this tick, not from the missed deadline: due at 10 s, ticked at 17 s with a 5 s
  // interval, the next is due at 22 s, and one slide is passed, not two.
  restart_interval(air);
  if (advance_roll(air)) air.publish_with_stage();
}

}  // namespace qlm_live
