// Clearing, hiding and covering layers, and the transport of the files on them.
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-live/apply/apply.h"
#include "core/qlm-live/cue/take.h"

namespace qlm_live {
namespace {

// Works on a copy and returns it, so the caller decides where the new playhead is stored.
PlaybackState transported(PlaybackState playback, const TransportAction& action, std::uint64_t now) {
  return qlm_base::match(
      action,
      [&](Play play) {
        if (!play.playing) return playback.paused(now);
        // Only a stopped playhead is stamped with the current time; a repeated play leaves the
        // stamp alone, and so changes nothing.
        if (!playback.playing) playback.as_of_ns = now;
        playback.playing = true;
        return playback;
      },
      [&](SeekTo seek) { return playback.sought(seek.position_ns, now); },
      [&](SeekBy seek) {
        return playback.sought(qlm_base::saturating_offset(playback.target_position(now), seek.offset_ns),
                               now);
      },
      [&](SeekToRemaining seek) {
        const auto end_ns = playback.end_ns();
        // With an end at 180 s, 30 s remaining seeks to 150 s; asking for 200 s remaining stops at
        // 0. A file without a known end keeps its playhead.
        return end_ns ? playback.sought(qlm_base::saturating_sub(*end_ns, seek.remaining_ns), now) : playback;
      });
}

// Returns a reference into the state, so that assigning to it changes what is on air.
// `slide_audio` takes precedence over `layer`, and a missing file throws before anything has
// changed.
PlaybackState& playhead_of(LiveState& state, const command::MediaTransport& order) {
  if (order.slide_audio) {
    if (!state.slide_audio) throw LiveError::not_showing_file(LayerKind::Slide);
    return state.slide_audio->playback;
  }
  MediaContent* file = state.layers[order.layer].media();
  if (file == nullptr) throw LiveError::not_showing_file(order.layer);
  return file->playback;
}

}  // namespace

Reply apply(Air& air, const command::ClearLayer& order) {
  if (order.kind == LayerKind::Slide) {
    air.state.clear_words(air.now);
    cue::leave_program_countdowns(air.state, air.now);
  } else {
    // Resets the whole layer to its defaults, the `visible` flag included.
    air.state.layers[order.kind] = {};
  }
  return air.publish_with_stage();
}

Reply apply(Air& air, command::ClearAll) {
  air.state.clear_all();
  cue::leave_program_countdowns(air.state, air.now);
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::SetLayerVisibility& order) {
  air.state.layers[order.kind].visible = order.visible;
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::MediaTransport& order) {
  PlaybackState& playhead = playhead_of(air.state, order);
  playhead = transported(playhead, order.action, air.now);
  // A moved playhead changes no words, so the layout is not redone.
  return reply::Playback{playhead, air.publish().snapshot_seq};
}

Reply apply(Air& air, const command::Freeze& order) {
  air.state.set_freeze(order.frozen);
  return air.publish();
}

Reply apply(Air& air, const command::Blank& order) {
  air.state.set_cover(Cover::Black, order.blanked, air.now);
  if (order.blanked) air.state.slide_audio.reset();
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::Logo& order) {
  air.state.set_cover(Cover::Logo, order.logo_shown, air.now);
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::LoadLogo& order) {
  air.state.logo = order.logo;
  return air.publish();
}

Reply apply(Air& air, const command::LoadClearTransitions& order) {
  air.state.clear_transitions = order.transitions;
  return air.unchanged();
}

Reply apply(Air& air, const command::SetMediaFile& order) {
  // Refers to the state's present table, so everything needed from it is read before
  // `set_media_file` below.
  const MediaFiles& files = *air.state.media_files;
  const auto known = files.find(order.media);
  if (known != files.end() && known->second == order.file) return air.unchanged();

  // Only the rows that need a hand show a file's name or state; other news can ride on the next scene.
  const bool was_missing = known != files.end() && known->second.missing;
  // A file not heard of before counts as present: news that it is there publishes nothing unless
  // it is the one playing behind, while news that it is missing does.
  const bool shows =
      order.file.missing != was_missing || needs_hand::playing_behind(air.state) == order.media;
  air.state.set_media_file(order.media, order.file);
  return shows ? air.publish() : air.unchanged();
}

}  // namespace qlm_live
