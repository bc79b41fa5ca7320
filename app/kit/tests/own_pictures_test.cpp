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

}  // namespace
}  // namespace qlm::ui
