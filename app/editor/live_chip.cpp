/*
 * Shows a short coloured text worked out from the live layers and the time, and refreshes it four
 * times a second for as long as it exists.
 */
#include "app/editor/live_chip.h"

#include "app/kit/controls/text.h"
#include "models/editor/live_chip_text.h"

namespace qlm {

using namespace ui;

View editorLiveChip(const LiveState& live, Value<bool> isWanted, const Scheduler& clock) {
  constexpr Seconds refreshInterval{0.25};
  const auto ticks = std::make_shared<Changes>();
  // Reading the time also tracks `ticks`, so the text, ink and visibility are worked out again at
  // each tick, even if no layer has changed.
  const auto now = [ticks, &clock] {
    ticks->track();
    return clock.nowNs();
  };
  const auto words = [&live, now] { return EditorLiveChip::text(live.layers(), now()); };
  const auto ink = [&live, now] {
    return EditorLiveChip::isSoon(live.layers(), now()) ? tokens::accentAmber : tokens::accentRedText;
  };
  return text([words] { return words().value_or(""); }, tokens::textTag, ink, Weight::bold)
      .tabular()
      .rigid()
      .visible([isWanted, words] { return isWanted() && words(); })
      .every(refreshInterval, [ticks] { ticks->notify(); })
      .id("title-bar-live-chip");
}

}  // namespace qlm
