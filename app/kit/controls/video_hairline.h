// The thin progress line of a playing medium. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm::ui {

// The played part is in the view's ink, red unless changed. It expands sideways; give it more height
// for an easier target. With `onScrub`, a press or a drag reports its share of the width, 0 to 1.
View videoHairline(Value<double> fraction, int thickness, std::function<void(double)> onScrub = {});
// The same for painted rows: as wide as `rect`, across its middle.
void drawVideoHairline(QPainter& painter, const QRect& rect, double fraction, int thickness,
                       const QColor& fill = tokens::accentRed);

}  // namespace qlm::ui
