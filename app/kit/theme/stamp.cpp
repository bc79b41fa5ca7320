#include "app/kit/theme/stamp.h"

#include <QHash>
#include <QPixmap>
#include <unordered_map>
#include <vector>

namespace qlm::ui {
namespace {

// A stamp and, where what lies inside its rounded edge is clear, its edge cut into four strips, so
// that the clear inside is not blended pixel by pixel to no effect. Qt copies a whole picture far
// faster than part of one, hence the strips of their own.
struct Stamp {
  QPixmap whole;
  std::vector<std::pair<QPoint, QPixmap>> edges;  // Empty unless the inside is clear.
};

struct StampKey {
  QSize size;
  qreal ratio;
  QRgb fill, border;
  qreal radius;
  bool operator==(const StampKey&) const = default;
};

struct StampKeyHash {
  std::size_t operator()(const StampKey& key) const {
    return qHashMulti(0, key.size.width(), key.size.height(), key.ratio, key.fill, key.border, key.radius);
  }
};

// The corners and the border lie within this many pixels of the stamp's edge.
int edgeBand(qreal radius) { return qCeil(radius + 1) + 1; }

Stamp cut(QPixmap whole, qreal radius) {
  Stamp stamp{.whole = std::move(whole)};
  const int band = edgeBand(radius);
  const int width = stamp.whole.width();
  const int height = stamp.whole.height();
  const QRect inside = QRect(0, 0, width, height).adjusted(band, band, -band, -band);
  if (stamp.whole.devicePixelRatio() != 1 || inside.width() <= 0 || inside.height() <= 0) return stamp;
  const QImage pixels = stamp.whole.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (line[x] != 0) return stamp;
    }
  }
  for (const QRect& strip : {QRect(0, 0, width, band), QRect(0, height - band, width, band),
                             QRect(0, band, band, height - 2 * band), QRect(width - band, band, band, height - 2 * band)}) {
    stamp.edges.emplace_back(strip.topLeft(), QPixmap::fromImage(pixels.copy(strip)));
  }
  return stamp;
}

// Whether the strips may stand in for the whole with every pixel coming out as the copy of the whole
// would leave it: whole pixels at their own size, blended over what is there.
bool copiesInPieces(const QPainter& painter) {
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  const QTransform transform = painter.combinedTransform();
  return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
         transform.dy() == std::floor(transform.dy());
}

}  // namespace

void stampSurface(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& border,
                  qreal radius) {
  if (rect.isEmpty()) return;
  const qreal ratio = painter.device()->devicePixelRatioF();
  const StampKey key{rect.size(), ratio, fill.rgba(), border.rgba(), radius};
  // A grid has a few sizes of tile at a time; the stamps of sizes left behind are let go together.
  static auto* const stamps = new std::unordered_map<StampKey, Stamp, StampKeyHash>;
  auto found = stamps->find(key);
  if (found == stamps->end()) {
    QPixmap whole(rect.size() * ratio);
    whole.setDevicePixelRatio(ratio);
    whole.fill(Qt::transparent);
    QPainter stampPainter(&whole);
    drawSurface(stampPainter, QRect(QPoint(), rect.size()), {.fill = fill, .border = border, .radius = radius});
    stampPainter.end();
    constexpr std::size_t remembered = 64;
    if (stamps->size() >= remembered) stamps->clear();
    found = stamps->emplace(key, cut(std::move(whole), radius)).first;
  }
  const Stamp& stamp = found->second;
  if (stamp.edges.empty() || !copiesInPieces(painter)) {
    painter.drawPixmap(rect.topLeft(), stamp.whole);
    return;
  }
  for (const auto& [at, strip] : stamp.edges) painter.drawPixmap(rect.topLeft() + at, strip);
}

}  // namespace qlm::ui
