/*
 * Works out the live chip's wording and its urgency from the same audience playhead, which each
 * call looks up afresh for the given time.
 */
#include "models/editor/live_chip_text.h"

#include <algorithm>

#include "models/live/readouts/audience_playhead.h"
#include "platform/clock_text.h"

namespace qlm::EditorLiveChip {

std::optional<QString> text(const std::vector<LiveLayerSnapshot>& layers, std::uint64_t nowNs) {
  const auto playhead = audiencePlayhead(layers);
  if (!playhead) return std::nullopt;
  // Tested before the remaining time, so a looping item never shows a countdown.
  if (playhead->looping) return "LIVE · ↻";
  const auto remaining = playhead->remainingNs(nowNs);
  return remaining ? "LIVE · −" + clockText(*remaining) : QString("LIVE");
}

bool isSoon(const std::vector<LiveLayerSnapshot>& layers, std::uint64_t nowNs) {
  const auto playhead = audiencePlayhead(layers);
  return playhead && playhead->isSoon(nowNs);
}

}  // namespace qlm::EditorLiveChip
