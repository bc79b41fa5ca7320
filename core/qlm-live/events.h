// What the live engine tells the rest of the system. Plain values: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-live/cue/cue_runner.h"
#include "core/qlm-live/reply.h"
#include "core/qlm-text/layout/layout_engine.h"

namespace qlm_live {

struct LayerMedia {
  MediaId media;
  std::optional<MediaKind> media_kind;
  PlaybackState playback;
  // What the engine will do when the file ends.
  EndAction end = EndAction::Hold;
};

struct LayerState {
  LayerKind kind = LayerKind::Background;
  bool active = false;
  float opacity = 0;
  std::string summary;
  // The slides of the item under this layer's cue runner; 0 without one.
  std::uint32_t slide_count = 0;
  bool frozen = false;
  bool blanked = false;
  bool logo_shown = false;
  bool visible = false;
  std::optional<LayerMedia> media;
};

// What the slide layer shows, by the document that it came from.
struct OnAir {
  std::optional<SlideSource> source;
  std::uint32_t slide_index = 0;
  std::uint32_t slide_count = 0;
  // The row that the take stands on; neither is set for a push or a stray song.
  PlaylistId playlist;
  std::optional<std::uint32_t> item_index;
  // Where Next lands, if that is inside the same source.
  std::optional<std::uint32_t> next_slide_index;
};

// The whole truth about what is live; a receiver replaces its copy with it.
struct LiveStateChanged {
  std::uint64_t snapshot_seq = 0;
  std::optional<Position> position;
  std::vector<LayerState> layers;
  // Where Next and NextItem would land.
  std::optional<Position> next_slide;
  std::optional<std::uint32_t> next_item_index;
  std::optional<NextTake> next_take;
  // The stray song that is running.
  SongId song_id;
  // The words on the wall are not those of the slide at `position`.
  bool off_plan = false;
  std::optional<SlideAudio> slide_audio;
  std::uint32_t build_step = 0;
  std::uint32_t build_steps = 0;
  PlaylistId live_playlist;
  std::optional<OnAir> on_air;
  std::optional<StageMessage> stage_message;
  std::vector<NeedsHand> needs_hand;
};

// The queue was full, so the command did not run.
struct CommandRejected {
  std::string_view command;
  LiveError error;
};

// The command ran after its caller had stopped waiting.
struct CommandAbandoned {
  std::string_view command;
  Outcome outcome;
};

struct TimerTick {
  TimerId timer;
  std::int64_t remaining_ns = 0;
};

struct RenderHealth {
  OutputId output;
  std::uint32_t dropped_frames = 0;
  std::uint32_t seq_gaps = 0;
  std::optional<float> gpu_ms;
  std::optional<float> gpu_p99_ms;
  std::optional<float> decode_ms;
  std::optional<std::int64_t> last_drift_ns;
  bool stalled = false;
  bool sustained_drops = false;
};

struct OutputTopologyChanged {
  SavedTopology saved;
  std::vector<ScreenIdentity> screens;
  std::optional<StandIn> stand_in;
  std::set<OutputId> connected;
};

using FontSubstituted = qlm_text::ReportedSubstitution;

using LiveEvent = std::variant<LiveStateChanged, CommandRejected, CommandAbandoned, TimerTick, RenderHealth,
                               OutputTopologyChanged, FontSubstituted>;

}  // namespace qlm_live
