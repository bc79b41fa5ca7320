// One published picture of what is on air. It never changes once it is shared, so any thread may
// read it. Copying one shares everything large.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/qlm-domain/stage/output.h"
#include "core/qlm-live/state/layers.h"
#include "core/qlm-live/state/needs_hand.h"
#include "core/qlm-live/state/timers.h"

namespace qlm_live {

// A slide of an item of a resolved playlist.
struct Position {
  std::uint32_t item = 0;
  std::uint32_t slide = 0;

  bool operator==(const Position&) const = default;
};

// A layer's mask of outputs has one bit for each slot.
inline constexpr unsigned output_slot_budget = 64;

// An output as frames are drawn for it.
struct PublishedOutput {
  OutputId output;
  std::uint8_t slot = 0;
  OutputKind kind = OutputKind::Audience;
  std::optional<ScreenIdentity> screen;
  Dimensions resolution;
  CanvasFit canvas_fit = CanvasFit::Contain;
  bool audio = false;
  LayerKindMask layers = LayerKindMask::all();
  ThemeId stage_theme;

  // Whether both its routing and the layer's own mask let the layer through.
  [[nodiscard]] bool carries(LayerKind kind, const LayerSlot& layer) const {
    return layers.contains(kind) && slot < output_slot_budget && ((layer.visible_on >> slot) & 1U) != 0;
  }

  bool operator==(const PublishedOutput&) const = default;
};

using PublishedOutputs = std::map<OutputId, PublishedOutput>;

// Replaced, with a higher revision, whenever an output changes.
struct OutputTopology {
  std::uint64_t revision = 0;
  PublishedOutputs outputs;
};

struct StageBackground {
  LayerContent content;
  std::optional<MediaFraming> framing;
  std::optional<MediaKind> media_kind;

  bool operator==(const StageBackground&) const = default;
};

using StageScenes = std::map<OutputId, std::shared_ptr<const TextScene>>;
using StageBackgrounds = std::map<OutputId, StageBackground>;

struct SlideAudio {
  MediaId media;
  SlideId slide;
  PlaybackState playback;

  bool operator==(const SlideAudio&) const = default;
};

// The booth's message to the stage.
struct StageMessage {
  std::string text;
  std::uint64_t shown_ns = 0;
  // Absent, it stays until it is cleared.
  std::optional<std::uint64_t> until_ns;

  bool operator==(const StageMessage&) const = default;
};

// The slide whose countdowns the last take started.
struct ProgramCountdowns {
  SlideId slide;
  std::set<TimerId> timers;
};

using MediaFiles = std::map<MediaId, MediaFile>;

struct SceneSnapshot {
  // 0 until something is published.
  std::uint64_t seq = 0;
  CanvasAspect canvas;
  std::shared_ptr<const OutputTopology> topology = std::make_shared<const OutputTopology>();

  Layers layers;
  std::optional<SlideAudio> slide_audio;
  bool frozen = false;
  Cover cover = Cover::None;
  std::optional<CoverTransition> cover_transition;
  std::optional<LogoPicture> logo;

  StageScenes stage_scenes;
  StageBackgrounds stage_backgrounds;
  std::optional<StageMessage> stage_message;

  // Where the service stands, and how much of that slide is revealed.
  std::optional<Position> position;
  std::uint32_t build_step = 0;
  std::uint32_t build_steps = 0;

  Timers timers;
  // The countdowns that any slide of the live playlist shows.
  std::set<TimerId> playlist_countdowns;
  ProgramCountdowns program_countdowns;

  // Only the rows about screens; `needs_hand::rows_of` gives them all.
  std::vector<NeedsHand> needs_hand;
  std::shared_ptr<const MediaFiles> media_files = std::make_shared<const MediaFiles>();

  [[nodiscard]] bool on_playlist(TimerId timer) const { return playlist_countdowns.contains(timer); }
  // Whether the slide on the wall shows this countdown.
  [[nodiscard]] bool on_program(TimerId timer) const {
    return layers[LayerKind::Slide].shows(program_countdowns.slide) &&
           program_countdowns.timers.contains(timer);
  }
};

}  // namespace qlm_live
