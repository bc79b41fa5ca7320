/*
 * Splits a column between two panes, settling the lower one's height first and leaving the rest to
 * the upper. The split is worked out afresh at each placement, and nothing is remembered.
 */
#include "app/shell/window/pane_column.h"

#include "app/shell/window/chrome_split_view.h"

namespace qlm {
namespace {

constexpr double restingShare = 1.0 / 3;
constexpr double largestShare = 0.6;

class PaneColumn final : public PlacingView {
 public:
  PaneColumn(QWidget* upper, QWidget* lower) : PlacingView({upper, lower}), upper_(upper), lower_(lower) {}

 private:
  void placeChildren() override {
    constexpr int gap = ChromeSplitView::dividerThickness;
    const int available = std::max(0, height() - gap);
    const int wanted =
        lower_->hasHeightForWidth() ? lower_->heightForWidth(width()) : lower_->sizeHint().height();
    ui::Slices room{rect()};
    // With 900 available, the lower pane stays between 300 and 540: a wish for 400 is met, and one
    // for 700 gets 540.
    lower_->setGeometry(room.takeBottom(
        std::clamp(wanted, qRound(available * restingShare), qRound(available * largestShare)), gap));
    upper_->setGeometry(room.rest);
  }

  QWidget* upper_;
  QWidget* lower_;
};

}  // namespace

QWidget* paneColumn(QWidget* upper, QWidget* lower) { return new PaneColumn(upper, lower); }

}  // namespace qlm
