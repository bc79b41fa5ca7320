// Problems on the live output that the operator can fix. Plain values: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-domain/stage/layer.h"
#include "core/qlm-live/vocabulary.h"

namespace qlm_live {

struct SceneSnapshot;

// One problem. Only the fields that its kind is about are set.
struct NeedsHand {
  enum class Kind : std::uint8_t {
    OutputUnplugged,
    NoOutputs,
    MediaMissing,
    LayerOffOutput,
    PlayingBehind,
    CountdownStopped,
  };

  Kind kind = Kind::NoOutputs;
  std::string label;
  std::vector<OutputId> outputs;
  std::optional<LayerKind> layer;
  MediaId media;
  TimerId timer;
  std::int64_t remaining_ns = 0;

  bool operator==(const NeedsHand&) const = default;
};

// What the library last said about a file.
struct MediaFile {
  std::string name;
  bool missing = false;

  bool operator==(const MediaFile&) const = default;
};

namespace needs_hand {

// The file that still plays on the background while a file on the slide layer covers it.
[[nodiscard]] std::optional<MediaId> playing_behind(const SceneSnapshot& scene);

// Every row of a scene, ordered by kind.
[[nodiscard]] std::vector<NeedsHand> rows_of(const SceneSnapshot& scene);

}  // namespace needs_hand
}  // namespace qlm_live
