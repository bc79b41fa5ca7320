#include "models/editor/live_chip_text.h"

#include <algorithm>

#include "platform/clock_text.h"

namespace qlm::EditorLiveChip {

namespace {

std::optional<VideoPlayhead> playing(const std::vector<LiveLayerSnapshot>& layers) {
  for (const pb::LayerKind kind : {pb::LAYER_KIND_SLIDE, pb::LAYER_KIND_BACKGROUND}) {
    const auto layer = std::ranges::find(layers, kind, &LiveLayerSnapshot::kind);
    if (layer != layers.end() && layer->playhead) return layer->playhead;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> text(const std::vector<LiveLayerSnapshot>& layers, std::uint64_t nowNs) {
  const auto playhead = playing(layers);
  if (!playhead) return std::nullopt;
  if (playhead->looping) return "LIVE · ↻";
  const auto remaining = playhead->remainingNs(nowNs);
  return remaining ? "LIVE · −" + clockText(*remaining) : QString("LIVE");
}

bool isSoon(const std::vector<LiveLayerSnapshot>& layers, std::uint64_t nowNs) {
  const auto playhead = playing(layers);
  return playhead && playhead->isSoon(nowNs);
}

}  // namespace qlm::EditorLiveChip
