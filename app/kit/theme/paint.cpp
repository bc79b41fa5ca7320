/*
 * Paints surfaces, icons, pictures, shadows and focus rings, and cuts rectangles up for layout. A
 * picture takes two steps: placed works out where it lands and how many device pixels that is, and
 * fitted scales, crops and rounds it to those pixels. drawImage keeps the result in the shared
 * pixmap cache, OwnPictures in its own map, and PictureShape makes it ahead of time for
 * drawShaped, so a change to either step reaches all three.
 */
#include "app/kit/theme/paint.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyle>

#include "platform/strings.h"

namespace qlm::ui {
namespace {

bool shows(const QColor& colour) { return colour.isValid() && colour.alpha() > 0; }

// A radius of 1e4 on a 40 by 12 rectangle becomes 6, which is how capsule works. The floor of 0
// catches the negative radius that an inset border can ask for.
qreal fittingRadius(const QRectF& rect, qreal radius) {
  return std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
}

QBrush fillOf(const QRectF& rect, const Gradient& gradient) {
  QLinearGradient brush(rect.topLeft(), rect.bottomLeft());
  brush.setStops({{0, gradient.top}, {1, gradient.bottom}});
  return brush;
}

// An image and a painter on it, unlike a pixmap, may be used on any thread.
QImage fitted(const QImage& image, QSize pixels, Fit fit, qreal radius) {
  // Contain expands as well, because placed has already cut the target to the picture's
  // proportions, and expanding leaves no gap when rounding is off by a pixel.
  const auto mode = fit == Fit::stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatioByExpanding;
  auto scaled = image.scaled(pixels, mode, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(1);
  QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  painter.setRenderHint(QPainter::Antialiasing);
  // Centres the overhang: a 200 by 100 picture covering 50 by 50 scales to 100 by 50 and starts at
  // x = -25, so its middle half shows.
  painter.setBrushOrigin(aligned(result.rect(), scaled.size()).topLeft());
  painter.fillPath(roundedPath(result.rect(), radius), scaled);
  return result;
}

// What this paint can change, in the painter's own coordinates: a widget's repaint is clipped to
// the part it was asked for, and so is a painter that has been given a clip. Nothing when neither
// is known, or when the painter turns or shears what it draws.
std::optional<QRect> reachedArea(const QPainter& painter) {
  std::optional<QRect> reached;
  const auto* engine = painter.paintEngine();
  const QTransform& toDevice = painter.deviceTransform();
  if (engine && toDevice.type() <= QTransform::TxScale) {
    const QRegion system = engine->systemClip();
    // An empty system clip means that none is set, not that nothing can be painted.
    if (!system.isEmpty()) reached = toDevice.inverted().mapRect(QRectF(system.boundingRect())).toAlignedRect();
  }
  if (painter.hasClipping() && painter.transform().type() <= QTransform::TxScale) {
    const QRect own = painter.clipBoundingRect().toAlignedRect();
    reached = reached ? *reached & own : own;
  }
  return reached;
}

// Away from the rounded corners and the border a surface is its fill alone, covering each pixel
// wholly, so a paint that reaches no further can fill a plain rectangle rather than rasterise the
// rounded outline, and leave out the border, which it would not touch. The margins are whole
// pixels and one more, so that a surface at a fraction of a pixel keeps its soft edges.
bool liesInside(const QRect& reached, const QRectF& rect, const Surface& surface) {
  const bool hasBorder = shows(surface.border) && surface.borderWidth > 0;
  const qreal edge = (hasBorder ? std::ceil(surface.borderWidth) : 0) + 1;
  const qreal corner = std::max(std::ceil(fittingRadius(rect, surface.radius)), edge) + 1;
  // Two bands that cross and leave out the corners. A 100 by 40 surface of radius 8 with a border
  // of 1 has edge 2 and corner 9, so across spans 9 to 91 by 2 to 38. An area that needs both
  // bands is painted the long way.
  const QRectF across = rect.adjusted(corner, edge, -corner, -edge);
  const QRectF down = rect.adjusted(edge, corner, -edge, -corner);
  const QRectF area(reached);
  return across.contains(area) || down.contains(area);
}

}  // namespace

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return colour;
}

QColor blend(const QColor& from, const QColor& to, double progress) {
  if (progress >= 1 || from == to) return to;
  // A clear colour has no hue worth mixing, so the other one only fades: halfway from unset to an
  // ink of alpha 0.8 is that ink at 0.4.
  if (!shows(from)) return shows(to) ? withAlpha(to, to.alphaF() * progress) : to;
  if (!shows(to)) return withAlpha(from, from.alphaF() * (1 - progress));
  const auto mix = [&](float a, float b) { return std::lerp(a, b, float(std::max(progress, 0.0))); };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                          mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

QPainterPath roundedPath(const QRectF& rect, qreal radius) {
  QPainterPath path;
  const auto corner = fittingRadius(rect, radius);
  path.addRoundedRect(rect, corner, corner);
  return path;
}

void drawSurface(QPainter& painter, const QRectF& rect, const Surface& surface) {
  if (rect.isEmpty()) return;
  const auto reached = reachedArea(painter);
  if (reached && !reached->intersects(rect.toAlignedRect())) return;
  const bool isInside = reached && liesInside(*reached, rect, surface);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto fill = [&](const QBrush& brush) {
    if (surface.radius > 0 && !isInside) {
      painter.fillPath(roundedPath(rect, surface.radius), brush);
    } else {
      painter.fillRect(rect, brush);
    }
  };
  if (surface.gradient) fill(fillOf(rect, *surface.gradient));
  if (shows(surface.fill)) fill(surface.fill);
  if (shows(surface.border) && surface.borderWidth > 0 && !isInside) {
    QPen pen(surface.border, surface.borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (surface.dashed) pen.setDashPattern({4, 3});
    // A stroke straddles its path, so the path is drawn in by half the width: a border of 1 covers
    // 0 to 1 inside the edge.
    const auto half = surface.borderWidth / 2;
    painter.strokePath(roundedPath(rect.adjusted(half, half, -half, -half), surface.radius - half), pen);
  }
}

void drawIcon(QPainter& painter, const QRect& rect, const QString& name, const QColor& ink, qreal size) {
  const auto side = iconSide(size);
  painter.drawPixmap(aligned(rect, {side, side}).topLeft(),
                     iconPixmap(name, size, ink, painter.device()->devicePixelRatioF()));
}

namespace {

struct Placed {
  QRect target;
  QSize pixels;
  QString key;
};

std::optional<Placed> placed(const QRect& rect, QSize picture, qreal scale, Fit fit) {
  if (picture.isEmpty() || rect.isEmpty()) return std::nullopt;
  // Contain shrinks the target itself: 200 by 100 in 60 by 60 becomes 60 by 30, 15 from the top.
  const auto target = fit == Fit::contain ? aligned(rect, picture.scaled(rect.size(), Qt::KeepAspectRatio)) : rect;
  if (target.isEmpty()) return std::nullopt;
  return Placed{target, target.size() * scale, {}};
}

std::optional<Placed> placed(QPainter& painter, const QRect& rect, const QImage& image, Fit fit, qreal radius) {
  if (image.isNull()) return std::nullopt;
  auto place = placed(rect, image.size(), painter.device()->devicePixelRatioF(), fit);
  if (place) {
    place->key = qformat("image:{}:{}x{}:{}:{}", image.cacheKey(), place->pixels.width(), place->pixels.height(),
                         int(fit), radius);
  }
  return place;
}

}  // namespace

void drawImage(QPainter& painter, const QRect& rect, const QImage& image, Fit fit, qreal radius) {
  const auto place = placed(painter, rect, image, fit, radius);
  if (!place) return;
  QPixmap pixmap;
  if (!QPixmapCache::find(place->key, &pixmap)) {
    pixmap = QPixmap::fromImage(fitted(image, place->pixels, fit, radius * painter.device()->devicePixelRatioF()));
    QPixmapCache::insert(place->key, pixmap);
  }
  painter.drawPixmap(place->target, pixmap);
}

QString PictureShape::key() const {
  return qformat("{}x{}@{}:{}:{}", size.width(), size.height(), scale, int(fit), radius);
}

QImage PictureShape::apply(const QImage& image) const {
  const auto place = placed(QRect(QPoint(), size), image.size(), scale, fit);
  return place ? fitted(image, place->pixels, fit, radius * scale) : QImage();
}

// The size before shaping is needed to work out the same target again. The shaped picture is
// compared by pixel size alone, so fit must be the one it was shaped with.
bool drawShaped(QPainter& painter, const QRect& rect, const QImage& shaped, QSize from, Fit fit) {
  const auto place = placed(rect, from, painter.device()->devicePixelRatioF(), fit);
  if (!place || shaped.size() != place->pixels) return false;
  painter.drawImage(place->target, shaped);
  return true;
}

void OwnPictures::draw(QPainter& painter, const QRect& rect, const QImage& image, Fit fit, qreal radius) {
  const auto place = placed(painter, rect, image, fit, radius);
  if (!place) return;
  auto found = pictures_.find(place->key);
  if (found == pictures_.end()) {
    found = pictures_
                .emplace(place->key,
                         Kept{fitted(image, place->pixels, fit, radius * painter.device()->devicePixelRatioF())})
                .first;
  }
  found->second.drawn = true;
  painter.drawImage(place->target, found->second.picture);
}

void OwnPictures::sweep() {
  for (auto entry = pictures_.begin(); entry != pictures_.end();) {
    // Reads the mark and clears it in one step, so a picture must be drawn again before the next
    // sweep to stay. Sweeping after a partial paint would drop pictures outside the painted part.
    entry = std::exchange(entry->second.drawn, false) ? std::next(entry) : pictures_.erase(entry);
  }
}

// Strokes one ring per pixel of blur, each 1 wide and next to the last, and paints nothing under
// the rectangle itself. Alpha falls with the cube of nearness: for a blur of 4 the factors are
// about 0.67, 0.24, 0.05 and 0.002.
void drawShadow(QPainter& painter, const QRectF& rect, qreal radius, int blur, const QColor& colour) {
  painter.setRenderHint(QPainter::Antialiasing);
  for (int ring = 0; ring < blur; ++ring) {
    const auto nearness = 1 - (ring + 0.5) / blur;
    const auto out = ring + 0.5;
    const QPen pen(withAlpha(colour, colour.alphaF() * nearness * nearness * nearness), 1);
    painter.strokePath(roundedPath(rect.adjusted(-out, -out, out, out), radius + out), pen);
  }
}

void drawFocusRing(QPainter& painter, const QRectF& rect, qreal radius) {
  drawSurface(painter, rect, {.border = tokens::accentBlueText, .radius = radius, .borderWidth = 1.5});
}

// Gives at most what is left, so pieces past the end come out empty. The gap is taken regardless
// and can push rest below zero width, which the inner max absorbs, as clamp needs an upper bound
// no lower than 0.
QRect Slices::takeLeft(int width, int gap) {
  const QRect piece(rest.left(), rest.top(), std::clamp(width, 0, std::max(rest.width(), 0)), rest.height());
  rest.setLeft(rest.left() + piece.width() + gap);
  return piece;
}

QRect Slices::takeRight(int width, int gap) {
  QRect piece(rest.left(), rest.top(), std::clamp(width, 0, std::max(rest.width(), 0)), rest.height());
  piece.moveRight(rest.right());
  // QRect's right is its last pixel, left + width - 1, hence the extra 1: from 100 pixels, 30 with
  // a gap of 5 takes 70 to 99 and leaves 0 to 64.
  rest.setRight(piece.left() - 1 - gap);
  return piece;
}

QRect Slices::takeTop(int height, int gap) {
  const QRect piece(rest.left(), rest.top(), rest.width(), std::clamp(height, 0, std::max(rest.height(), 0)));
  rest.setTop(rest.top() + piece.height() + gap);
  return piece;
}

QRect Slices::takeBottom(int height, int gap) {
  QRect piece(rest.left(), rest.top(), rest.width(), std::clamp(height, 0, std::max(rest.height(), 0)));
  piece.moveBottom(rest.bottom());
  rest.setBottom(piece.top() - 1 - gap);
  return piece;
}

// Left stays left whatever the layout direction. A size larger than the rectangle overhangs it
// evenly when centred, which fitted relies on to crop.
QRect aligned(const QRect& within, QSize size, Qt::Alignment alignment) {
  return QStyle::alignedRect(Qt::LeftToRight, alignment, size, within);
}

}  // namespace qlm::ui
