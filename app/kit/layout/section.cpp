#include "app/kit/layout/section.h"

#include <QPainterPath>

#include "app/kit/controls/graphics.h"

namespace qlm::ui {
namespace {

// The band behind the top of a card: the card's own outline cut off below, so that only the band's
// top corners are round. It covers its strip alone, so that a repaint lower in the card, such as a
// changed row or picture, leaves it out rather than rasterising the whole outline for it.
class SectionBand final : public Element {
 public:
  SectionBand(Value<int> height, QColor fill) : height_(std::move(height)), fill_(fill) {}

 private:
  void paintContent(QPainter& painter) override {
    const QSize card = parentWidget() != nullptr ? parentWidget()->size() : size();
    painter.setClipRect(0, 1, width(), height_());
    drawSurface(painter, QRect(-pos(), card) - Insets(1), {.fill = fill_, .radius = tokens::radiusCard - 1});
  }

  Value<int> height_;
  QColor fill_;
};

}  // namespace

ViewOf<Stack> sectionCard(QWidget* content, Value<int> bandHeight, QColor bandFill) {
  const auto band = make<SectionBand>(bandHeight, bandFill)
                        .height([bandHeight] { return bandHeight() + 1; })
                        .visible([bandHeight] { return bandHeight() > 0; })
                        .at(Qt::AlignTop)
                        .floating()
                        .passThrough()
                        .decorative()
                        .id("section-band");
  return overlay({.align = Align::fill, .justify = Align::fill}, band, content)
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
