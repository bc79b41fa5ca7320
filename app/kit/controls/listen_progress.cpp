/*
 * Paints a rounded track with the done part over it, and wraps that painter function in a canvas
 * view that reads the progress at paint time.
 */
#include <QPainter>
#include <algorithm>

#include "app/kit/kit.h"
#include "app/kit/theme/listen_style.h"

namespace qlm::ui {

void drawListenProgress(QPainter& painter, const QRect& rect, double progress) {
  // Not a number counts as nothing done.
  const double fraction = progress > 0 ? std::min(progress, 1.0) : 0.0;
  const QRectF bar(rect);
  const qreal radius = bar.height() / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ListenStyle::track);
  painter.drawRoundedRect(bar, radius, radius);
  if (fraction > 0) {
    QRectF done = bar;
    // At least as wide as high, so that the rounded ends keep their shape: 100 by 4 at 0.01 draws
    // 4 wide, not 1.
    done.setWidth(std::max(bar.width() * fraction, bar.height()));
    painter.setBrush(ListenStyle::secondary);
    painter.drawRoundedRect(done, radius, radius);
  }
  painter.restore();
}

View listenProgressBar(Value<double> progress) {
  return canvas([progress](QPainter& painter, const QRect& rect) { drawListenProgress(painter, rect, progress()); })
      .height(listenProgressHeight)
      .expandX()
      .id("listen-progress");
}

}  // namespace qlm::ui
