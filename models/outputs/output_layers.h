// Which layers an output carries. In a mask, the layer kind numbered n owns bit n - 1. Pure.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "models/outputs/output_row.h"

namespace qlm {

inline constexpr std::array routableLayers{pb::LAYER_KIND_BACKGROUND, pb::LAYER_KIND_LIVE_VIDEO,
                                           pb::LAYER_KIND_SLIDE,      pb::LAYER_KIND_PROP,
                                           pb::LAYER_KIND_MASK,       pb::LAYER_KIND_ANNOUNCEMENT};
inline constexpr std::uint32_t everyRoutableLayer = (1U << routableLayers.size()) - 1;

// The mask of this layer alone; empty for a kind that cannot be routed.
[[nodiscard]] std::uint32_t layerBit(pb::LayerKind layer);
[[nodiscard]] inline bool maskCarries(std::uint32_t mask, pb::LayerKind layer) {
  return mask & layerBit(layer);
}
[[nodiscard]] std::uint32_t maskSetting(std::uint32_t mask, pb::LayerKind layer, bool on);
[[nodiscard]] std::vector<pb::LayerKind> layersOf(std::uint32_t mask);
// The only output shows everything, whatever its routing says.
[[nodiscard]] inline std::uint32_t carriedMask(const OutputRow& row, std::size_t outputCount) {
  return outputCount == 1 ? everyRoutableLayer : row.layers;
}

// "Live video", and what the drawer says beside it.
[[nodiscard]] QString layerLabel(pb::LayerKind layer);
[[nodiscard]] QString layerLine(pb::LayerKind layer);
// "Slide · Announcement"; empty for an empty mask.
[[nodiscard]] QString layerLabels(std::uint32_t mask);

}  // namespace qlm
