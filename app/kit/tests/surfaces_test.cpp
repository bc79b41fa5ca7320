#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "app/kit/kit.h"
#include "app/kit/layout/section.h"
#include "app/kit/theme/stamp.h"
#include "platform/published.h"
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
    const std::unique_ptr<QWidget> owned(cards[card].get());
    QWidget& widget = *owned;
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

// A surface drawn by a painter that can only reach part of it (a widget's repaint of a part, or a
// painter given a clip) fills what lies clear of its corners and border as a plain rectangle. Each
// part must come out as it does when the whole surface is drawn, and nothing outside it may change.
const std::vector<Surface> drawnSurfaces = {
    {.fill = tokens::surfaceCard, .border = tokens::borderSubtle, .radius = tokens::radiusCard},
    {.fill = tokens::surfaceCard, .border = tokens::accentBlue, .radius = 14, .borderWidth = 2.5},
    {.fill = withAlpha(tokens::accentRed, 0.5), .radius = 20},
    {.border = tokens::accentBlue, .radius = 8, .borderWidth = 1.5, .dashed = true},
    {.radius = 10, .gradient = Gradient{withAlpha(tokens::surfaceCard, 0), tokens::surfaceCard}},
};
const std::vector<QRect> drawnParts = {
    {30, 20, 60, 30},   // Clear of every edge.
    {0, 20, 60, 30},    // On the left border.
    {20, 77, 60, 3},    // On the bottom border.
    {2, 2, 12, 12},     // In a corner.
    {104, 66, 16, 14},  // Reaching into the far corner.
    {2, 2, 116, 76},    // Just inside the outline, corners and all.
    {130, 0, 10, 10},   // Beside the surface.
};

TEST(Surfaces, ASurfaceDrawnWhereOnlyPartCanChangeShowsThatPartAsTheWhole) {
  constexpr QSize canvasSize{140, 80};
  const QColor beneath(0x20, 0x40, 0x60);
  const auto drawn = [&](const Surface& surface, const QRectF& rect, std::optional<QRect> clip, qreal scale) {
    QImage image(canvasSize * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(beneath);
    QPainter painter(&image);
    // Drawn a little way into the painter's own coordinates, as a widget inside a window is.
    painter.translate(3, 2);
    if (clip) painter.setClipRect(clip->translated(-3, -2));
    drawSurface(painter, rect.translated(-3, -2), surface);
    return image;
  };
  for (std::size_t index = 0; index < drawnSurfaces.size(); ++index) {
    for (const QRectF& rect : {QRectF(0, 0, 120, 80), QRectF(0.5, 0.5, 119, 79)}) {
      for (const qreal scale : {1.0, 2.0}) {
        const QImage whole = drawn(drawnSurfaces[index], rect, std::nullopt, scale);
        for (const QRect& part : drawnParts) {
          const QImage clipped = drawn(drawnSurfaces[index], rect, part, scale);
          QImage expected(whole.size(), whole.format());
          expected.setDevicePixelRatio(scale);
          expected.fill(beneath);
          QPainter(&expected).drawImage(QRectF(part), whole, QRectF(part.topLeft() * scale, part.size() * scale));
          EXPECT_EQ(clipped, expected) << "surface " << index << ", at " << rect.x() << ", scale " << scale
                                       << ", part at " << part.x() << "," << part.y() << " " << part.width() << "x"
                                       << part.height();
        }
      }
    }
  }
}

// The same where the part is what a widget on screen was asked to repaint: what the screen shows
// after each partial repaint is the whole surface.
TEST(Surfaces, ASurfaceOnScreenRepaintedInPartsShowsAsTheWhole) {
  constexpr QSize canvasSize{140, 80};
  const Surface& surface = drawnSurfaces[1];
  const View drawing = canvas([&](QPainter& painter, const QRect&) { drawSurface(painter, QRect(0, 0, 120, 80), surface); })
                           .size(canvasSize.width(), canvasSize.height());
  qlm_test::UiDriver ui;
  ui.show(column(drawing).padding(24).fill(tokens::surfaceBase), canvasSize + QSize(48, 48));
  QImage expected(canvasSize, QImage::Format_ARGB32_Premultiplied);
  expected.fill(tokens::surfaceBase);
  {
    QPainter painter(&expected);
    drawSurface(painter, QRect(0, 0, 120, 80), surface);
  }
  expected = expected.convertToFormat(QImage::Format_RGB32);
  for (const QRect& part : drawnParts) {
    drawing->repaint(part);
    const QImage screen = qlm_test::grabDesktop(QRect(drawing->mapToGlobal(QPoint()), canvasSize));
    EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32), expected)
        << "part at " << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
  }
}


// A stamp is put down in pieces where it can be; every pixel must come out as one copy of the whole
// stamp leaves it, over a ground of many colours, dimmed or not, moved, and cut by a clip.
TEST(Surfaces, AStampLeavesEveryPixelAsACopyOfTheWholeWould) {
  struct Case {
    QColor fill, border;
    qreal radius;
    QRect rect;
  };
  const std::vector<Case> cases = {
      {tokens::surfaceViewportEmpty, transparent, 6, {7, 5, 150, 84}},
      {transparent, white(0.06), 6, {7, 5, 150, 84}},
      {withAlpha(tokens::accentRed, 0.5), tokens::borderSubtle, 14, {3, 9, 120, 70}},
      {tokens::surfaceCard, tokens::accentBlue, 0, {0, 0, 40, 30}},
      {tokens::surfaceCard, transparent, 6, {2, 2, 9, 9}},  // Too small to have an inside.
  };
  QImage ground(180, 110, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < ground.height(); ++y) {
    for (int x = 0; x < ground.width(); ++x) ground.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
  }
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const Case& each = cases[index];
    QPixmap whole(each.rect.size());
    whole.fill(Qt::transparent);
    QPainter wholePainter(&whole);
    drawSurface(wholePainter, QRect(QPoint(), each.rect.size()),
                {.fill = each.fill, .border = each.border, .radius = each.radius});
    wholePainter.end();
    for (const qreal opacity : {1.0, 0.45}) {
      for (const bool isClipped : {false, true}) {
        const auto paint = [&](const std::function<void(QPainter&)>& draw) {
          QImage image = ground.copy();
          QPainter painter(&image);
          painter.translate(4, 3);
          painter.setOpacity(opacity);
          if (isClipped) painter.setClipRect(QRect(20, 12, 50, 40));
          draw(painter);
          return image;
        };
        // Twice, as the second is drawn from what the first kept.
        for (int time = 0; time < 2; ++time) {
          EXPECT_EQ(paint([&](QPainter& painter) {
                      stampSurface(painter, each.rect, each.fill, each.border, each.radius);
                    }),
                    paint([&](QPainter& painter) { painter.drawPixmap(each.rect.topLeft(), whole); }))
              << "case " << index << ", opacity " << opacity << (isClipped ? ", clipped" : "") << ", time "
              << time;
        }
      }
    }
  }
}

// An element that shows nothing of its own is left out of the repaints beneath its children, and it
// must still show a fill, a border or a selected look that it is given later.
TEST(Surfaces, AnElementThatShowedNothingShowsTheSurfaceItIsGivenLater) {
  Published<QColor> fill;
  Published<QColor> border;
  Published<bool> selected{false};
  const View inner = box()
                         .fill([&] { return fill(); })
                         .border([&] { return border(); }, 2)
                         .selectedFill(tokens::accentBlue)
                         .selected([&] { return selected(); })
                         .radius(6)
                         .size(60, 40);
  const std::unique_ptr<QWidget> owned(column(inner).padding(10).get());
  QWidget& widget = *owned;
  widget.resize(80, 60);
  const QPoint middle(40, 30), edge(11, 30);
  const auto pixel = [&](QPoint at) {
    flushWatches();
    return rendered(widget, widget.rect()).pixelColor(at);
  };

  const QColor beneath(0x20, 0x40, 0x60);
  EXPECT_EQ(pixel(middle), beneath);
  fill = tokens::accentRed;
  EXPECT_EQ(pixel(middle), tokens::accentRed);
  fill = QColor();
  EXPECT_EQ(pixel(middle), beneath);
  border = QColor(Qt::white);
  EXPECT_EQ(pixel(edge), QColor(Qt::white));
  EXPECT_EQ(pixel(middle), beneath);
  border = QColor();
  selected = true;
  EXPECT_EQ(pixel(middle), tokens::accentBlue);
}

}  // namespace
}  // namespace qlm::ui
