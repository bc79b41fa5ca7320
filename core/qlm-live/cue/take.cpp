/*
 * Puts content on a layer and keeps what belongs to a slide in step with it. On the slide layer,
 * show_slide first settles the sound and the countdowns against the slide before, then passes to
 * show, which swaps the picture and sets up the transition. Leaving a slide runs the same
 * countdown handover with an empty successor. The state remembers which slide and countdowns are
 * on program, and each handover compares against that record.
 */
#include "core/qlm-live/cue/take.h"

#include <utility>

#include "core/qlm-live/stage/tokens.h"

namespace qlm_live::cue {
namespace {

// A video takes a moment to decode its first frame. The old background bridges that, in place of black.
std::uint64_t hold_ns_for(LayerKind layer, const LayerPicture& old, const Landing& landing) {
  constexpr std::uint64_t longest_wait_ns = 2 * second_ns;
  const auto* file = std::get_if<MediaContent>(&landing.content);
  // A file of unknown kind counts as a video, so it gets the hold too.
  const bool is_video = file != nullptr && landing.media_kind.value_or(MediaKind::Video) == MediaKind::Video;
  if (layer != LayerKind::Background || !is_video) return 0;
  const bool has_other_picture =
      !old.is_empty() && old.media_kind != MediaKind::Audio && !old.shows(file->media);
  return has_other_picture ? longest_wait_ns : 0;
}

void start_slide_audio(LiveState& state, const ResolvedSlide& slide, std::uint64_t now) {
  std::optional<SlideAudio>& audio = state.slide_audio;
  // The same slide with the same file falls through both branches, so a retake does not restart
  // its sound.
  if (!slide.audio_cue) {
    audio.reset();
  } else if (!audio || audio->slide != slide.slide || audio->media != *slide.audio_cue) {
    audio = {*slide.audio_cue, slide.slide,
             playback_from_start(MediaKind::Audio, slide.audio_duration_ns, now)};
  }
}

// Slides only drive countdowns for a length; one until a time is tied to the clock.
TimerState* length_countdown(LiveState& state, TimerId id) {
  const auto timer = state.timers.find(id);
  return timer != state.timers.end() && timer->second.length_ns ? &timer->second : nullptr;
}

// Makes `next` the slide on program. A countdown that both slides show runs on, unless the same
// slide is taken again.
void hand_countdowns_to(LiveState& state, ProgramCountdowns next, std::uint64_t now) {
  // This refers to the state's own record, so the record may be replaced only after both loops
  // have read it.
  const ProgramCountdowns& last = state.program_countdowns;
  for (const TimerId id : last.timers) {
    TimerState* timer = length_countdown(state, id);
    if (timer != nullptr && !next.timers.contains(id)) timer->stop(now);
  }
  for (const TimerId id : next.timers) {
    TimerState* timer = length_countdown(state, id);
    // A countdown carried over from a different slide is left running. On a retake the slide ids
    // are equal, so it starts again from its full length.
    if (timer == nullptr || (last.slide != next.slide && last.timers.contains(id))) continue;
    timer->start(now);
    timer->reset(now);
  }
  state.program_countdowns = std::move(next);
}

}  // namespace

void show(Layers& layers, LayerKind layer, Landing landing, const Transition& transition, std::uint64_t now) {
  LayerSlot& slot = layers[layer];
  if (slot.content != landing.content) {
    // Must be worked out before the exchange, while the slot still has the old picture.
    const std::uint64_t hold_ns = hold_ns_for(layer, slot, landing);
    LayerPicture outgoing = std::exchange(static_cast<LayerPicture&>(slot), {.content = landing.content});
    slot.transition.reset();
    // A hold needs the outgoing picture even for a cut, so a transition is recorded although
    // nothing animates.
    if (animates(transition.kind) || hold_ns != 0)
      slot.transition = {std::move(outgoing), transition, now, hold_ns};
  }
  // Runs for unchanged content too: the details are refreshed and a hidden or faded layer comes
  // back, while a running transition is left alone.
  slot.media_kind = landing.media_kind;
  slot.framing = landing.framing;
  slot.origin = std::move(landing.origin);
  slot.slide = std::move(landing.slide);
  slot.label = slot.slide && slot.slide->label ? slot.slide->label->text : "";
  slot.opacity = 1;
  slot.visible = true;
}

void show_slide(LiveState& state, LayerKind layer, std::shared_ptr<const ResolvedSlide> slide,
                std::optional<LayerOrigin> origin, const Transition& transition, std::uint64_t now) {
  if (layer == LayerKind::Slide) {
    start_slide_audio(state, *slide, now);
    hand_countdowns_to(state, {slide->slide, stage::countdowns_on(*slide)}, now);
  }
  // The slide is moved away here, so the sound and countdowns come first. Braced initializers run
  // in order, which lets the content read the id before the move.
  show(state.layers, layer,
       {.content = SlideContent{slide->slide}, .origin = std::move(origin), .slide = std::move(slide)},
       transition, now);
}

void leave_slide(LiveState& state, std::uint64_t now) {
  state.slide_audio.reset();
  leave_program_countdowns(state, now);
}

// With no timers in the successor, every length countdown on record is stopped and the record is
// emptied. The next slide then starts its countdowns afresh, even ones it shares with the last
// slide.
void leave_program_countdowns(LiveState& state, std::uint64_t now) { hand_countdowns_to(state, {}, now); }

PlaybackState playback_from_start(std::optional<MediaKind> kind, std::uint64_t duration_ns,
                                  std::uint64_t now) {
  // An absent kind differs from Image, so it counts as playing.
  return {.playing = kind != MediaKind::Image, .as_of_ns = now, .duration_ns = duration_ns};
}

}  // namespace qlm_live::cue
