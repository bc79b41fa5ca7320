#include <gtest/gtest.h>

#include <QImage>

#include "app/kit/kit.h"

namespace qlm::ui {
namespace {

QImage rendered(QWidget& widget, const QRegion& part) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0x20, 0x40, 0x60));
  // The part is drawn where it lies in the widget, rather than at the image's corner.
  widget.render(&image, part.boundingRect().topLeft(), part, QWidget::DrawChildren);
  return image;
}

// A repaint of part of a rounded, bordered surface that keeps clear of its corners and border fills
// that part as a plain rectangle. Every part must come out as it does when the whole is painted,
// whether it keeps clear of the edges or reaches a corner or the border.
TEST(Surfaces, EachPartOfASurfaceRepaintsAsItShowsWhenTheWholeIsPainted) {
  const std::vector<View> cards = {
      box().fill(tokens::surfaceCard).border(tokens::borderSubtle).radius(tokens::radiusCard),
      box().fill(tokens::surfaceCard).border(tokens::accentBlue, 2.5).radius(14),
      box().gradient(Gradient{withAlpha(tokens::surfaceCard, 0), tokens::surfaceCard}).radius(10),
      box().fill(withAlpha(tokens::accentRed, 0.5)).radius(20),
  };
  const std::vector<QRect> parts = {
      {30, 20, 60, 30},  // Clear of every edge.
      {0, 20, 60, 30},   // On the left border.
      {20, 78, 60, 2},   // On the bottom border.
      {0, 0, 12, 12},    // In a corner.
      {104, 66, 16, 14}, // Reaching into the far corner.
      {2, 2, 116, 76},   // Just inside the outline, corners and all.
  };
  for (std::size_t card = 0; card < cards.size(); ++card) {
    QWidget& widget = *cards[card].get();
    widget.resize(120, 80);
    const QImage whole = rendered(widget, widget.rect());
    for (const QRect& part : parts) {
      EXPECT_EQ(rendered(widget, part).copy(part), whole.copy(part))
          << "card " << card << ", part at " << part.x() << "," << part.y() << " " << part.width() << "x"
          << part.height();
    }
  }
}

}  // namespace
}  // namespace qlm::ui
