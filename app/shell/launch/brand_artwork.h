// The brand mark: one filled path and its colour, read from an SVG file. A plain value; any thread.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <optional>
#include <string_view>

namespace qlm {

struct BrandArtwork {
  QColor brandColor;
  QPainterPath mark;
  QRectF markBounds;

  // Nothing when the file is missing or is not one path with a "#rrggbb" fill in a view box.
  [[nodiscard]] static std::optional<BrandArtwork> fromBundle();
  [[nodiscard]] static std::optional<BrandArtwork> parse(std::string_view markSVG);

  [[nodiscard]] qreal widthAt(qreal height) const {
    return markBounds.width() * height / markBounds.height();
  }
  // The mark at this height, with the top left corner of its view box at the point.
  [[nodiscard]] QPainterPath place(QPointF corner, qreal height) const;
};

}  // namespace qlm
