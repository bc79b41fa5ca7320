// The building blocks that the console's picture panes share. Main thread only.
#pragma once

#include "app/kit/controls/text.h"
#include "app/kit/layout/stacks.h"

namespace qlm {

// The dark 16:9 card that holds a pane's layers; `add` them from back to front. It reports each distinct
// size in device pixels, and an empty size when it leaves the screen.
[[nodiscard]] ui::ViewOf<ui::Stack> previewSurface(std::function<void(QSize)> onResize);

// An empty text leaves its part out. Without a title a warning triangle shows.
struct PaneNotice {
  bool caution = false;
  ui::Value<QString> title;
  ui::Value<QString> text;
  ui::Value<QString> actionTitle;
  QString actionId;
  ui::Action onAction;
};

// Centred in all the room on offer.
[[nodiscard]] ui::View paneNotice(const PaneNotice& notice);

// The small caption above a pane.
[[nodiscard]] ui::Text paneKindLabel(ui::Value<QString> caption);

}  // namespace qlm
