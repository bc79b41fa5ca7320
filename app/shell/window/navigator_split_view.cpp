/*
 * Stacks two panes around a divider, the upper one's height coming from the split that the store
 * keeps for the current mode. A drag or a double click writes to the store first and then places
 * the children again, so the view holds no ratio of its own. A change of mode only needs a new
 * placement.
 */
#include "app/shell/window/navigator_split_view.h"

#include "app/shell/window/chrome_split_view.h"
#include "app/shell/window/split_divider.h"

namespace qlm {

NavigatorSplitView::NavigatorSplitView(QWidget* top, QWidget* bottom, ColumnWidthStore& store,
                                       const Published<WindowMode>& mode)
    : PlacingView({top, bottom}), top_(top), bottom_(bottom), store_(store), mode_(mode) {
  const auto moved = [this](int y) {
    // The upper pane starts at zero, so the divider's top edge is also that pane's height.
    setRatio(NavigatorSplit::ratioForPlaylistHeight(y, availableHeight()));
  };
  divider_ = splitDivider(Qt::Vertical, {.moved = moved, .reset = [this] { setRatio(std::nullopt); }})
                 .id("navigator-split-divider");
  divider_->setParent(this);
  mode.onChange(this, [this] { placeChildren(); });
}

void NavigatorSplitView::placeChildren() {
  ui::Slices room{rect()};
  top_->setGeometry(
      room.takeTop(qRound(NavigatorSplit::playlistHeight(availableHeight(), store_.keptSplit(mode_())))));
  divider_->setGeometry(room.takeTop(ChromeSplitView::dividerThickness));
  bottom_->setGeometry(room.rest);
}

void NavigatorSplitView::setRatio(std::optional<double> ratio) {
  store_.recordSplit(ratio, mode_());
  placeChildren();
}

// The height that the two panes share. It stops at zero while the view is shorter than its
// divider.
int NavigatorSplitView::availableHeight() const {
  return std::max(0, height() - ChromeSplitView::dividerThickness);
}

}  // namespace qlm
