// The small shared pieces drawn for real: the progress bar's fill and the dock cards' edges.
#include <gtest/gtest.h>

#include <cmath>

#include "app/kit/kit.h"
#include "app/listen/listen_blocks.h"
#include "app/listen/listen_dock_style.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using namespace ui;

// How much of the bar's middle line is drawn in its fill colour rather than its track.
double filledFraction(const QImage& bar) {
  const int y = bar.height() / 2;
  int filled = 0;
  for (int x = 0; x < bar.width(); ++x) filled += qGray(bar.pixel(x, y)) > 128;
  return double(filled) / bar.width();
}

TEST(ListenProgressBar, FillsTheFractionDoneHeldBetweenNothingAndAll) {
  qlm_test::UiDriver ui;
  const std::pair<double, double> cases[] = {{-0.2, 0}, {0, 0}, {0.5, 0.5}, {1.7, 1}, {std::nan(""), 0}};
  std::vector<QWidget*> bars;
  for (int index = 0; const auto& [progress, filled] : cases) {
    bars.push_back(listenProgressBar(progress).width(200).id(QString("bar-%1").arg(index++)));
  }
  ui.show(column({.spacing = 4}, bars), {220, 60});
  ui.settle();
  for (int index = 0; const auto& [progress, filled] : cases) {
    SCOPED_TRACE(progress);
    EXPECT_NEAR(filledFraction(ui.widget(QString("bar-%1").arg(index++))->grab().toImage()), filled, 0.03);
  }
}

TEST(DockCard, DrawsItsEdgeInsideItsRoundedShape) {
  qlm_test::UiDriver ui;
  QWidget* window = ui.show(column({.padding = 0, .align = Align::fill},
                                   dockCard(DockCardKind::lost, box().height(40)).id("card")),
                            {120, 40});
  ui.settle();
  const QImage card = ui.widget("card")->grab().toImage();
  // The corners stay clear and the edge is drawn in the lost red, just inside the left side.
  EXPECT_EQ(qAlpha(card.pixel(0, 0)), qAlpha(window->grab().toImage().pixel(0, 0)));
  const QColor edge = card.pixelColor(0, 20);
  EXPECT_GT(edge.red(), edge.green() + 40);
}

}  // namespace
}  // namespace qlm
