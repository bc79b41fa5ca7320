// The pill controls of the show editor: the snap and grid toggles under the stage, and the switch
// between styling the slide and the deck. Main thread only.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <functional>

#include "app/kit/view/view.h"
#include "models/show/editor/show_style_values.h"

namespace qlm {

class ShowStageModel;
class ShowStripModel;

// The magnet, drawn on a grid of 16 units in the smaller side of the rectangle; only ever stroked.
[[nodiscard]] QPainterPath showMagnetPath(const QRectF& rect);

ui::View showSnapToggle(ShowStageModel& stage);
ui::View showGridToggle(ShowStripModel& strip);
// Two segments with a thumb that slides to the chosen one; the chosen one does nothing.
ui::View showScopePill(ui::Value<ShowStyleScope> selected, std::function<QString(ShowStyleScope)> title,
                       std::function<void(ShowStyleScope)> choose);

}  // namespace qlm
