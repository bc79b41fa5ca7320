#include "app/kit/layout/section.h"

#include <QPainterPath>

#include "app/kit/controls/graphics.h"

namespace qlm::ui {

ViewOf<Stack> sectionCard(QWidget* content, Value<int> bandHeight, QColor bandFill) {
  // The card's own outline cut off below, so that only the band's top corners are round.
  const auto band = canvas([bandHeight, bandFill](QPainter& painter, const QRect& rect) {
    painter.setClipRect(0, 1, rect.width(), bandHeight());
    drawSurface(painter, rect - Insets(1), {.fill = bandFill, .radius = tokens::radiusCard - 1});
  });
  return overlay({.align = Align::fill, .justify = Align::fill}, band.floating().passThrough().decorative(),
                 content)
      .expand()
      .fill(tokens::surfacePaneNav)
      .border(tokens::borderSubtle)
      .radius(tokens::radiusCard);
}

View channelRing(Value<QColor> channel) {
  return box()
      .id("section-channel-ring")
      .floating()
      .expand()
      .passThrough()
      .radius(tokens::radiusCard)
      .border(channel, 2)
      .visible([channel] { return channel().isValid(); });
}

}  // namespace qlm::ui
