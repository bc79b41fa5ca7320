#include <gtest/gtest.h>

#include <malloc.h>

#include <QImage>
#include <QPainter>

#include "app/kit/kit.h"
#include "app/kit/theme/paint.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

QImage filled(QColor colour) {
  QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// A view that shows one picture after another keeps only the one it drew last, and draws it.
TEST(OwnPictures, KeepsOnlyWhatTheLastPaintDrew) {
  const QImage first = filled(Qt::red);
  const QImage second = filled(Qt::blue);
  QImage target(80, 40, QImage::Format_ARGB32_Premultiplied);
  OwnPictures pictures;
  const auto paint = [&](std::initializer_list<const QImage*> images) {
    target.fill(Qt::black);
    QPainter painter(&target);
    for (const QImage* image : images) pictures.draw(painter, target.rect(), *image, Fit::contain);
    painter.end();
    pictures.sweep();
  };
  paint({&first, &second});
  EXPECT_EQ(pictures.count(), 2u);
  paint({&second});
  EXPECT_EQ(pictures.count(), 1u);
  EXPECT_EQ(target.pixelColor(40, 20), QColor(Qt::blue));
  paint({&second});
  EXPECT_EQ(pictures.count(), 1u);
  paint({});
  EXPECT_EQ(pictures.count(), 0u);
}

// A picture view showing a live picture, new at every frame, holds the one it shows rather than
// every frame it ever showed.
TEST(OwnPictures, APictureViewShowingOneFrameAfterAnotherHoldsOnlyTheLastOne) {
  constexpr int frames = 40;
  Published<QImage> frame{filled(Qt::black)};
  qlm_test::UiDriver ui;
  QWidget* window = ui.show(picture(frame, Fit::stretch).id("frame").expand(), {640, 360});
  const auto heapBytes = [] { return static_cast<double>(mallinfo2().uordblks); };
  (void)ui.screenshot("first");
  const double before = heapBytes();
  QImage shown;
  for (int index = 0; index < frames; ++index) {
    QImage next(640, 360, QImage::Format_ARGB32_Premultiplied);
    next.fill(QColor(index * 6, 255 - index * 6, 90));
    frame = next;
    ui.settle();
    shown = window->grab().toImage();
  }
  // Each frame scaled to the view is 0.9 MB; the shared cache would have kept all forty.
  EXPECT_LT(heapBytes() - before, 8e6);
  EXPECT_EQ(shown.pixelColor(320, 180), QColor((frames - 1) * 6, 255 - (frames - 1) * 6, 90));
}

// A picture shaped ahead of time, off the main thread, is drawn exactly as the picture itself would
// have been; shaped for another place or scale, it draws nothing and says so.
TEST(ShapedPictures, DrawAsThePictureTheyWereMadeOfOnlyInTheirOwnPlace) {
  QImage picture(160, 90, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(x, y * 2, (x + y) % 256));
  }
  const QImage tall = picture.copy(0, 0, 50, 90);
  const auto canvas = [](qreal scale) {
    QImage image(QSize(120, 80) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::darkGray);
    return image;
  };
  const QRect well(7, 5, 101, 61);
  for (const qreal scale : {1.0, 2.0, 1.5}) {
    for (const Fit fit : {Fit::contain, Fit::cover, Fit::stretch}) {
      for (const QImage* source : {static_cast<const QImage*>(&picture), &tall}) {
        QImage expected = canvas(scale);
        {
          QPainter painter(&expected);
          drawImage(painter, well, *source, fit, 6);
        }
        const PictureShape shape{.size = well.size(), .scale = scale, .fit = fit, .radius = 6};
        QImage drawn = canvas(scale);
        {
          QPainter painter(&drawn);
          EXPECT_TRUE(drawShaped(painter, well, shape.apply(*source), source->size(), fit));
        }
        EXPECT_EQ(drawn, expected) << "scale " << scale << ", fit " << int(fit) << ", " << source->width() << " wide";
      }
    }
  }

  const PictureShape small{.size = {60, 40}, .fit = Fit::contain, .radius = 6};
  const PictureShape sharp{.size = well.size(), .scale = 2, .fit = Fit::contain, .radius = 6};
  EXPECT_NE(small.key(), sharp.key());
  for (const PictureShape& other : {small, sharp}) {
    QImage drawn = canvas(1);
    QPainter painter(&drawn);
    EXPECT_FALSE(drawShaped(painter, well, other.apply(picture), picture.size(), Fit::contain));
    painter.end();
    EXPECT_EQ(drawn, canvas(1));
  }
}

}  // namespace
}  // namespace qlm::ui
