// Pictures of the test desktop, for test programs that link Qt. Main thread only.
#pragma once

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

}  // namespace qlm_test
