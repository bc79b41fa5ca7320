// Moving the service: loading and following playlists, takes, stray songs and pushed slides.
#include <utility>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-live/apply/apply.h"
#include "core/qlm-live/cue/take.h"

namespace qlm_live {
namespace {

// Named values keep the calls to step and walk_passage readable, where a bare bool would not say
// which way it goes.
enum class Direction : bool { Backward, Forward };

void lift_cover_from_words(Air& air) { air.state.lift_cover(air.runners.service.layer(), air.now); }

// Dropping the plan set aside matters here: otherwise stepping off the end of a stray song loaded
// later could bring back a plan that this load has replaced.
void load_service(Air& air, SharedPlaylist playlist) {
  air.runners.service.load(air.state, std::move(playlist), air.now);
  air.runners.aside.reset();
}

// An empty target is a quiet no-op that also leaves the cover alone, so callers can pass on the
// result of nearest or next_position unchecked.
void take(Air& air, std::optional<Position> target, TakeStyle style) {
  if (!target) return;
  air.runners.service.commit(air.state, *target, {air.now, style});
  lift_cover_from_words(air);
}

// Enters the item at its first slide. The state is published even when there was no item to take.
Reply take_item(Air& air, std::optional<std::uint32_t> item, TakeStyle style) {
  if (item) take(air, Position{*item, 0}, style);
  return air.publish_with_stage();
}

// Commits the position the service already holds, which puts its slide back on the layer with all
// its build steps shown, since a commit rewinds the reveal.
void return_to_plan(Air& air, TakeStyle style) { take(air, air.runners.service.position(), style); }

// A song that was run before anything of the plan had been taken has nowhere to hand back to.
void hand_back_from_stray(Air& air, TakeStyle style) {
  Runners& runners = air.runners;
  if (runners.stray_song() == nullptr || !runners.aside || !runners.aside->position()) return;
  // The exchange empties aside as it hands the plan over, so a second step past the end finds
  // nothing to hand back.
  runners.service = *std::exchange(runners.aside, std::nullopt);
  // Has to come before the take: it brings the playlist countdowns in the state back to the
  // plan's, and commit mirrors only the position.
  runners.service.reinstate(air.state, air.now);
  return_to_plan(air, style);
}

void push_slide(Air& air, LayerKind layer, std::shared_ptr<const ResolvedSlide> slide,
                std::optional<LayerOrigin> origin) {
  // Copied out before the slide pointer is moved from on the next line.
  const Transition transition = slide->transition.value_or(Transition{});
  cue::show_slide(air.state, layer, std::move(slide), std::move(origin), transition, air.now);
  air.state.lift_cover(layer, air.now);
}

void push_verse(Air& air, LayerKind layer, const PassageWalk& walk) {
  // The shared pointer owns the whole passage but points at one slide in it, so no slide is copied
  // and the passage lives for as long as the slide is held. The index counts from zero: the second
  // of five verses is 1 of 5.
  push_slide(air, layer, {walk.slides, &(*walk.slides)[walk.index]},
             PushedSlide{walk.references[walk.index], static_cast<std::uint32_t>(walk.index),
                         static_cast<std::uint32_t>(walk.references.size())});
}

// Past either end the plan comes back, if it has a slide to come back to.
void walk_passage(Air& air, Direction direction, TakeStyle style) {
  // Needs a walk to be held. step calls this only after it has found one showing.
  PassageWalk& walk = *air.runners.walk;
  const bool forward = direction == Direction::Forward;
  // From index 2, Backward shows 1 and then 0, and a third Backward falls through to the plan. If
  // the service has no position either, neither branch runs and the verse stays up.
  if (forward ? walk.has_more() : walk.index > 0) {
    walk.index = forward ? walk.index + 1 : walk.index - 1;
    push_verse(air, air.runners.service.layer(), walk);
  } else if (air.runners.service.position()) {
    // The reference taken above is dead from here on, so nothing below may use it.
    air.runners.walk.reset();
    return_to_plan(air, style);
  }
}

void step_service(Air& air, Direction direction, TakeStyle style) {
  CueRunner& service = air.runners.service;
  // A copy, because next and previous change the runner's own position and the comparison below
  // needs the old one.
  const std::optional<Position> before = service.position();
  const Take how{air.now, style};
  const bool moved =
      direction == Direction::Forward ? service.next(air.state, how) : service.previous(air.state, how);
  // The runner has run out of slides in this direction. For a stray song that means handing back
  // to the plan; for the plan itself hand_back_from_stray does nothing.
  if (!moved) {
    hand_back_from_stray(air, style);
  } else if (service.position() != before) {
    // A reveal step is not a take, so it happens behind the cover.
    lift_cover_from_words(air);
  }
}

// A walk that is showing takes the step in place of the service. One that is held but no longer
// showing is dropped first, so that it cannot pick up again later.
Reply step(Air& air, Direction direction, TakeStyle style) {
  if (air.runners.showing_walk(air.state.layers) != nullptr) {
    walk_passage(air, direction, style);
  } else {
    air.runners.walk.reset();
    step_service(air, direction, style);
  }
  return air.publish_with_stage();
}

// With the same file planned twice, the earlier item decides. Null when the playlist does not play
// it.
const ResolvedItem* first_item_playing(const ResolvedPlaylist& playlist, MediaId media) {
  for (const ResolvedItem& item : playlist.items) {
    const auto* file = item.source.as<MediaItemRef>();
    if (file != nullptr && file->media == media) return &item;
  }
  return nullptr;
}

// What the trigger leaves open, the live playlist's own use of the file decides.
void fire_media(Air& air, const MediaTarget& target, std::optional<LayerKind> chosen_layer) {
  const ResolvedItem* planned = first_item_playing(air.runners.service.playlist(), target.media);
  // The inner pointer needs no check of its own, because first_item_playing returns only items
  // whose source is a media file.
  const bool planned_in_front =
      planned != nullptr && planned->source.as<MediaItemRef>()->layer == LayerKind::Slide;
  // The layer named in the trigger wins. Without one, a file planned in front goes in front, and a
  // file planned behind or not planned at all goes to the background.
  const LayerKind layer = chosen_layer.value_or(planned_in_front ? LayerKind::Slide : LayerKind::Background);
  const auto kind = !target.kind && planned != nullptr ? planned->media_kind(target.media) : target.kind;

  // An end armed by the plan is matched by layer and file, so firing the same file by hand on this
  // layer could otherwise set off the plan's end action.
  air.runners.service.disarm(layer);
  cue::show(
      air.state.layers, layer,
      {.content = MediaContent{target.media, cue::playback_from_start(kind, target.duration_ns, air.now)},
       .media_kind = target.kind,
       .origin = PushedSlide{target.media, 0, 1}},
      Transition{}, air.now);
  if (layer == LayerKind::Slide) cue::leave_slide(air.state, air.now);
  air.state.lift_cover(layer, air.now);
}

}  // namespace

Reply apply(Air& air, const command::SetLivePlaylist& order) {
  // Refused before anything is touched, so a failed order leaves the air as it was.
  if (order.playlist) throw LiveError::not_implemented(order.name);
  // An empty playlist, not a null pointer, because the runner dereferences its playlist without
  // checking.
  load_service(air, std::make_shared<const ResolvedPlaylist>());
  air.runners.walk.reset();
  air.state.clear_all();
  air.state.frozen = false;
  air.state.cover_transition.reset();
  air.state.cover = air.state.logo ? Cover::Logo : Cover::None;
  return air.publish_with_stage();
}

// Leaves the service without a position, so the next forward step lands on the first playable
// item.
Reply apply(Air& air, const command::LoadPlaylist& order) {
  load_service(air, order.playlist);
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::GoLive& order) {
  load_service(air, order.playlist);
  air.state.set_cover(Cover::Logo, false, air.now);
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::FollowPlaylist& order) {
  const PlaylistId id = order.playlist->playlist;
  // The null id matches no runner. A stray song runs under it and so is never followed.
  const auto holds_it = [id](const CueRunner& runner) { return id && runner.playlist().playlist == id; };
  Runners& runners = air.runners;
  // The plan set aside is not on air, so it takes the newer playlist without writing to the state.
  // If it is the only holder, nothing is published.
  if (runners.aside && holds_it(*runners.aside)) runners.aside->follow_aside(order.playlist);
  if (!holds_it(runners.service) && !holds_it(runners.announcement)) return air.unchanged();
  for (CueRunner* runner : {&runners.service, &runners.announcement}) {
    if (holds_it(*runner)) runner->follow(air.state, order.playlist);
  }
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::GoTo& order) {
  const CueRunner& service = air.runners.service;
  const auto count = static_cast<std::uint32_t>(service.playlist().items.size());
  // An item index out of range is refused, but a slide index is not: nearest brings it down to the
  // item's last slide. An item that cannot play gives way to a playable one near it.
  if (order.item_index >= count) throw LiveError::no_such_item(order.item_index, count);
  take(air, service.nearest({order.item_index, order.slide_index}), order.take);
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::Next& order) { return step(air, Direction::Forward, order.take); }

Reply apply(Air& air, const command::Previous& order) { return step(air, Direction::Backward, order.take); }

Reply apply(Air& air, const command::NextItem& order) {
  return take_item(air, air.runners.service.next_item(), order.take);
}

Reply apply(Air& air, const command::PreviousItem& order) {
  return take_item(air, air.runners.service.previous_item(), order.take);
}

Reply apply(Air& air, const command::Trigger& order) {
  const CueRunner& service = air.runners.service;
  qlm_base::match(
      order.target,
      [&](ItemTarget item) {
        // Unlike GoTo, an index past the end is not refused here; nearest then falls back to an
        // earlier playable item.
        take(air, service.nearest({item.index, 0}), TakeStyle::Authored);
        // Even when there was nothing to land on.
        lift_cover_from_words(air);
      },
      [&](SlideId slide) {
        const auto target = service.find(slide);
        // Checked before the take, because take would pass over an empty target in silence and the
        // sender would not hear of the miss.
        if (!target) throw LiveError::slide_not_in_playlist();
        take(air, target, TakeStyle::Authored);
      },
      [&](const MediaTarget& media) { fire_media(air, media, order.layer); });
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::RunSong& order) {
  CueRunner& service = air.runners.service;
  // The copy has to be made before load replaces the playlist and rewinds. A second song run over
  // the first finds a null playlist id here, so the plan already set aside is kept and not
  // overwritten by a song.
  if (service.playlist().playlist) air.runners.aside = service;
  service.load(air.state, order.playlist, air.now);
  // After the load there is no position, so the next position is the song's first playable slide.
  take(air, service.next_position(), TakeStyle::Authored);
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::ShowSlide& order) {
  push_slide(air, order.layer, order.slide, order.origin);
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::ShowPassage& order) {
  // push_verse indexes the slides and the references without checking, so this test and the next
  // one guard it. An empty passage is refused too, as index 0 is not below size 0.
  if (order.index >= order.slides->size()) {
    throw LiveError::not_implemented("ShowPassage names a slide past the end of its passage");
  }
  if (order.references.size() != order.slides->size()) {
    throw LiveError::not_implemented("ShowPassage names a reference count that is not its slide count");
  }
  PassageWalk walk{order.slides, order.references, order.index};
  push_verse(air, order.layer, walk);
  // Steps push verses onto the service's layer, so only a passage shown there can be walked. On
  // another layer it is shown once, and any walk already held is left as it is.
  if (order.layer == air.runners.service.layer()) air.runners.walk = std::move(walk);
  return air.publish_with_stage();
}

}  // namespace qlm_live
