/*
 * Translates between layer kinds, their bits in a routing mask and the words shown for them. The
 * list of routable layers governs the masks: a kind outside it has no bit, and unpacking a mask
 * follows the list's order. The joined labels are built on that unpacking.
 */
#include "models/outputs/output_layers.h"

#include <QStringList>
#include <algorithm>

namespace qlm {
namespace {

struct LayerTexts {
  const char* label;
  const char* line;
};

LayerTexts textsOf(pb::LayerKind layer) {
  switch (layer) {
    case pb::LAYER_KIND_BACKGROUND: return {"Background", "Images and motion loops"};
    case pb::LAYER_KIND_LIVE_VIDEO: return {"Live video", "Cameras and capture"};
    case pb::LAYER_KIND_SLIDE: return {"Slide", "Lyrics and scripture"};
    case pb::LAYER_KIND_PROP: return {"Prop", "Lower thirds and logo"};
    case pb::LAYER_KIND_MASK: return {"Mask", "Cut-out shapes"};
    case pb::LAYER_KIND_ANNOUNCEMENT: return {"Announcement", "Plays by itself"};
    default: return {"Unnamed layer", ""};
  }
}

}  // namespace

std::uint32_t layerBit(pb::LayerKind layer) {
  // The check guards the shift, since a kind numbered 0 would shift by -1, which is undefined.
  // Kind 3 gives 1 << 2 = 4.
  return std::ranges::count(routableLayers, layer) ? 1U << (layer - 1) : 0;
}

std::uint32_t maskSetting(std::uint32_t mask, pb::LayerKind layer, bool on) {
  // For a kind without a bit, both branches return the mask unchanged.
  return on ? mask | layerBit(layer) : mask & ~layerBit(layer);
}

std::vector<pb::LayerKind> layersOf(std::uint32_t mask) {
  std::vector<pb::LayerKind> layers;
  std::ranges::copy_if(routableLayers, std::back_inserter(layers),
                       [mask](pb::LayerKind layer) { return maskCarries(mask, layer); });
  return layers;
}

QString layerLabel(pb::LayerKind layer) { return textsOf(layer).label; }
QString layerLine(pb::LayerKind layer) { return textsOf(layer).line; }

QString layerLabels(std::uint32_t mask) {
  QStringList labels;
  for (const pb::LayerKind layer : layersOf(mask)) labels << layerLabel(layer);
  return labels.join(" · ");
}

}  // namespace qlm
