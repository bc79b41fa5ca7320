/*
 * Reads the bundled mark into a colour, an outline and its view box, then fits that outline to a
 * place and height on request. A file that cannot be opened or parsed gives no artwork rather than
 * an error.
 */
#include "app/shell/launch/brand_artwork.h"

#include <QFile>
#include <QTransform>

#include "app/shell/launch/resources.h"
#include "app/shell/launch/svg_path_data.h"

namespace qlm {
namespace {

std::optional<QColor> colorOf(std::string_view hex) {
  // Only the "#rrggbb" form passes; "#abc" and "red" are refused although `QColor` would take
  // them.
  const QColor colour = hex.size() == 7 && hex.starts_with('#') ? QColor(qs(hex)) : QColor();
  return colour.isValid() ? std::optional(colour) : std::nullopt;
}

}  // namespace

std::optional<BrandArtwork> BrandArtwork::fromBundle() {
  QFile file(fromPath(resourceFolder() / "lockup-mark.svg"));
  return file.open(QIODevice::ReadOnly) ? parse(file.readAll().toStdString()) : std::nullopt;
}

std::optional<BrandArtwork> BrandArtwork::parse(std::string_view markSVG) {
  using namespace SVGPathData;
  auto elements = startTags(markSVG, "path");
  std::erase_if(elements, [](std::string_view tag) { return !attribute(tag, "d"); });
  // Exactly one path with an outline must remain, since the artwork holds a single shape and
  // colour.
  if (elements.size() != 1) return std::nullopt;

  const auto colour = attribute(elements.front(), "fill").and_then(colorOf);
  const auto outline = attribute(elements.front(), "d").and_then(path);
  const auto bounds = viewBox(markSVG);
  if (!colour || !outline || !bounds) return std::nullopt;
  return BrandArtwork{*colour, *outline, *bounds};
}

QPainterPath BrandArtwork::place(QPointF corner, qreal height) const {
  const qreal scale = height / markBounds.height();
  // The last step applies first. With bounds at (10, 20), 50 high, and a height of 25, the point
  // (30, 40) moves to (20, 20), halves to (10, 10), then shifts by the corner.
  return QTransform::fromTranslate(corner.x(), corner.y())
      .scale(scale, scale)
      .translate(-markBounds.x(), -markBounds.y())
      .map(mark);
}

}  // namespace qlm
