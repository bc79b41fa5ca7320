// Pictures of the test desktop, for test programs that link Qt. Main thread only.
#pragma once

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace qlm_test {

// The pixels of a part of the desktop, whichever screens it lies on.
inline QImage grabDesktop(const QRect& area) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPoint corner = area.topLeft() - screen->geometry().topLeft();
  return screen->grabWindow(0, corner.x(), corner.y(), area.width(), area.height()).toImage();
}

// With $QLM_SCREENSHOTS set to a folder, saves the picture there as NAME.png.
inline void keepScreenshot(const QImage& picture, const QString& name) {
  const QString folder = qEnvironmentVariable("QLM_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  picture.save(QDir(folder).filePath(name + ".png"));
}

// Words on the default ground: a little white on a great deal of black. A coloured or pale ground
// is neither, and words still fading in are not yet wholly white.
inline bool showsWordsOnBlack(const QImage& picture) {
  int white = 0, black = 0, all = 0;
  for (int y = 0; y < picture.height(); y += 6) {
    for (int x = 0; x < picture.width(); x += 6, ++all) {
      const QColor pixel = picture.pixelColor(x, y);
      white += pixel.value() >= 254 && pixel.saturation() < 40;
      black += pixel.value() < 12;
    }
  }
  return white > all / 1000 && black > all / 2;
}

}  // namespace qlm_test
