// Everything that the output column shows, as one value composed from the live state and the output
// settings. The views decide nothing themselves. Plain values.
#pragma once

#include <set>
#include <variant>

#include "models/live/countdown/countdown_row.h"
#include "models/live/live_state.h"
#include "models/outputs/column/needs_hand_row.h"
#include "models/outputs/column/video_transport.h"
#include "models/outputs/output_topology.h"

namespace qlm {

class LiveModel;

// What the live playlist is doing.
struct NowSource {
  [[nodiscard]] static NowSource from(const LiveModel& live,
                                      const std::vector<CountdownPickerRow>& countdowns);

  // Of the item and the slide on air; unset for a take that came from the library.
  std::optional<QString> title;
  std::optional<QString> label;
  std::optional<CountdownPickerRow> countdown;
  // The next slide's label within the item, or else the next item's title.
  std::optional<QString> next;
  bool hasNext = false;
  std::optional<QString> playlist;
  bool operator==(const NowSource&) const = default;
};

using NowValue = std::variant<std::monostate, VideoTransport, CountdownPickerRow>;

// Here and in the faces below, an empty text is one that is not shown.
struct NowRow {
  QString name;
  QString fact;
  NowValue value;
};

struct CountdownFace {
  [[nodiscard]] static CountdownFace of(const CountdownPickerRow& countdown, const QDateTime& moment);

  QString clock;
  bool isOver = false;
  QString fact;
};

struct AdvanceFace {
  QString verb;
  QString detail;
  bool isEnd = false;
  bool operator==(const AdvanceFace&) const = default;
};

// The tab of one job, standing for the output of that kind that the column would show.
struct OutputSegment {
  pb::OutputKind id{};
  QString title;
  bool isWatched = false;
  bool hasFault = false;
  std::optional<std::uint64_t> outputId;
  QString tooltip;
  bool operator==(const OutputSegment&) const = default;
};

// A layer that is up although the big frame does not show it, or a prop, which is easily forgotten.
struct LayerChip {
  pb::LayerKind kind{};
  QString label;
  QString summary;
  bool isRouted = false;
  QString unroutedNote;
  QString tooltip;
  bool operator==(const LayerChip&) const = default;
};

struct StageMessageRow {
  QString text;
  bool isRouted = false;
  QString unroutedNote;
  QString tooltip;
  bool operator==(const StageMessageRow&) const = default;
};

struct OutputColumnModel {
  static inline const QString nothingOnAir = "Nothing on air";
  static inline const QString messageLabel = "Message";

  OutputRows outputs;
  // The operator's pick. While no output has that id, the first one that has a screen is watched.
  std::optional<std::uint64_t> watching;
  LiveOverride override = LiveOverride::none;
  std::vector<LiveLayerSnapshot> liveLayers;
  std::optional<VideoPlayhead> slideAudio;
  std::optional<QString> stageMessage;
  NowSource now;
  std::vector<NeedsHandRow> needsHand;

  // The output in the big frame; null when there are no outputs.
  [[nodiscard]] const OutputRow* watched() const;
  [[nodiscard]] bool carries(const OutputRow& output, pb::LayerKind layer) const;
  // Null when the live state has none of that kind.
  [[nodiscard]] const LiveLayerSnapshot* liveLayer(pb::LayerKind kind) const;

  [[nodiscard]] std::optional<VideoPlayhead> video(const OutputRow& output) const;
  // Of the watched output's video, unless the wall is black.
  [[nodiscard]] std::optional<VideoTransport> transport() const;
  [[nodiscard]] PlayPauseKeyState playPauseKeyState() const;
  [[nodiscard]] NowRow nowRow() const;
  [[nodiscard]] AdvanceFace advance() const;

  [[nodiscard]] std::vector<OutputSegment> segments() const;
  // Those of which the column shows a picture.
  [[nodiscard]] std::set<std::uint64_t> drawnOutputs() const;
  [[nodiscard]] std::vector<LayerChip> layerStrip() const;
  [[nodiscard]] std::optional<StageMessageRow> messageRow() const;

  // Says why nothing that is presented reaches its screen.
  [[nodiscard]] std::optional<QString> emptyNotice() const;
  [[nodiscard]] std::optional<QString> lobbyLabel() const;

  bool operator==(const OutputColumnModel&) const = default;

  // Topmost first.
  static constexpr std::array stripLayers{pb::LAYER_KIND_PROP, pb::LAYER_KIND_SLIDE,
                                          pb::LAYER_KIND_BACKGROUND};
};

}  // namespace qlm
