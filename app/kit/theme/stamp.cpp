#include "app/kit/theme/stamp.h"

#include <QPixmapCache>

#include "platform/strings.h"

namespace qlm::ui {

void stampSurface(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& border,
                  qreal radius) {
  if (rect.isEmpty()) return;
  const qreal ratio = painter.device()->devicePixelRatioF();
  const auto key = qformat("stamp:{}x{}:{}:{}:{}:{}", rect.width(), rect.height(), ratio, fill.rgba(),
                           border.rgba(), radius);
  QPixmap stamp;
  if (!QPixmapCache::find(key, &stamp)) {
    stamp = QPixmap(rect.size() * ratio);
    stamp.setDevicePixelRatio(ratio);
    stamp.fill(Qt::transparent);
    QPainter stampPainter(&stamp);
    drawSurface(stampPainter, QRect(QPoint(), rect.size()),
                {.fill = fill, .border = border, .radius = radius});
    stampPainter.end();
    QPixmapCache::insert(key, stamp);
  }
  painter.drawPixmap(rect.topLeft(), stamp);
}

}  // namespace qlm::ui
