#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/kit/theme/paint.h"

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

}  // namespace
}  // namespace qlm::ui
