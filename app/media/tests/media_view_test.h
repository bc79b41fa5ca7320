// The media models' fixture, with a way to look at what a view paints.
#pragma once

#include "tests/support/colour_match.h"
#include "tests/support/models/media_test.h"
#include "tests/support/ui/driver.h"

namespace qlm {

// Waits until the target has this colour at its spot.
[[nodiscard]] inline bool showsColour(qlm_test::UiDriver& ui, const qlm_test::Target& target,
                                      const QColor& colour) {
  return ui.waitUntil([&] {
    const QRect rect = ui.rect(target);
    const QPoint spot = rect.topLeft() + QPoint(qRound(rect.width() * target.spot.x()),
                                                qRound(rect.height() * target.spot.y()));
    return qlm_test::is_near(
        ui.widget(target)->window()->grab({spot, QSize(1, 1)}).toImage().pixelColor(0, 0), colour);
  });
}

}  // namespace qlm
