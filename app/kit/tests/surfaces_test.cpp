#include <gtest/gtest.h>

#include <QImage>

#include "app/kit/kit.h"
#include "app/kit/layout/section.h"
#include "tests/support/screenshots.h"
#include "tests/support/ui/driver.h"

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

// The band behind a card's top is painted by the window's repaints that reach it and left out of
// those lower in the card, and the card shows as it did when the band lay behind all of it: the
// card's outline, cut off below the band, over the card's fill and border.
TEST(Surfaces, ACardsBandIsPaintedOnlyByTheRepaintsThatReachIt) {
  constexpr int bandHeight = 44;
  constexpr QSize cardSize{240, 160};
  const View top = gap(bandHeight);
  const View lower = box().size(80, 40).fill(tokens::accentBlue).radius(6);
  const auto card = sectionCard(column({.align = Align::fill}, top, centered(lower)), bandHeight);
  qlm_test::UiDriver ui;
  ui.show(column(card.size(cardSize.width(), cardSize.height())).padding(12).fill(tokens::surfaceBase), {264, 184});
  auto* band = card->findChild<QWidget*>("section-band");
  ASSERT_NE(band, nullptr);
  int bandPaints = 0;
  onEvent(band, [&](const QEvent& event) {
    bandPaints += event.type() == QEvent::Paint;
    return false;
  });

  lower->repaint();
  EXPECT_EQ(bandPaints, 0);
  top->repaint();
  EXPECT_EQ(bandPaints, 1);

  // The screen's pixels, as that repaint of part of the band left them.
  const QImage screen = qlm_test::grabDesktop(QRect(card->mapToGlobal(QPoint()), QSize(cardSize.width(), bandHeight + 2)));
  qlm_test::keepScreenshot(screen, "section-card-band");
  QImage expected(cardSize, QImage::Format_ARGB32_Premultiplied);
  expected.fill(tokens::surfaceBase);
  {
    QPainter painter(&expected);
    const QRect whole(QPoint(), cardSize);
    drawSurface(painter, whole, {.fill = tokens::surfacePaneNav, .radius = tokens::radiusCard});
    drawSurface(painter, whole, {.border = tokens::borderSubtle, .radius = tokens::radiusCard});
    painter.setClipRect(0, 1, cardSize.width(), bandHeight);
    drawSurface(painter, whole - Insets(1), {.fill = tokens::surfaceTitlebar, .radius = tokens::radiusCard - 1});
  }
  EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32),
            expected.copy(screen.rect()).convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace qlm::ui
