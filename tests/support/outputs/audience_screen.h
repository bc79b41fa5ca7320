// The test desktop's second screen, as the congregation would see it. Main thread only.
#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "platform/screens/screen_identity.h"
#include "tests/support/qt_test.h"

namespace qlm_test {

inline qlm::ScreenIdentity audienceIdentity() { return qlm::ScreenIdentity::readAll().at(1); }

inline QImage audienceShot(const QRect& area = {0, 0, 1920, 1080}) {
  return QGuiApplication::screens()
      .at(1)
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage();
}

inline QColor audiencePixel(int x = 960, int y = 1040) { return audienceShot({x, y, 1, 1}).pixelColor(0, 0); }

// The number of upright strokes of light text that cross the audience screen's middle, just above an
// H's bar: a line of H's as wide as a slide's number tells which slide is up.
inline int audienceStrokes() {
  constexpr int scanLine = 520;
  const QImage line = audienceShot({0, scanLine, 1920, 1});
  int count = 0;
  for (int x = 1; x < line.width(); ++x)
    count += qGray(line.pixel(x, 0)) > 200 && qGray(line.pixel(x - 1, 0)) <= 200;
  return count;
}

}  // namespace qlm_test
