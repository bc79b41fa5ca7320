/*
 * Tries the slide layer, then the background, whatever their order in `layers`; a layer that is
 * absent, has no playhead or plays a file other than `media` gives way to the next.
 */
#include "models/live/readouts/audience_playhead.h"

#include <algorithm>

namespace qlm {

std::optional<VideoPlayhead> audiencePlayhead(const std::vector<LiveLayerSnapshot>& layers,
                                              std::optional<std::uint64_t> media) {
  for (const pb::LayerKind kind : {pb::LAYER_KIND_SLIDE, pb::LAYER_KIND_BACKGROUND}) {
    const auto layer = std::ranges::find(layers, kind, &LiveLayerSnapshot::kind);
    if (layer != layers.end() && layer->playhead && (!media || layer->playhead->media == *media))
      return layer->playhead;
  }
  return std::nullopt;
}

}  // namespace qlm
