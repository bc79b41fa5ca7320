/*
 * Lays out the columns of the current mode in a row with two dividers, and an optional cover over
 * them in the editor. Widths are worked out afresh in columnWidths() from the store, the mode and
 * the view's width; placeChildren() turns them into geometry. A drag or a double click changes
 * only the store and then places the children again. Showing and hiding is separate, in
 * showColumns(), which a change of mode or cover runs.
 */
#include "app/shell/window/chrome_split_view.h"

#include "app/shell/window/split_divider.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The canvas has no resting width; until it is dragged it takes this much of the row, within its limits.
constexpr double canvasShare = 0.3;

int floorOf(ChromeRegion region) { return qRound(WindowChromeModel::minimumThickness(region)); }

}  // namespace

ChromeSplitView::ChromeSplitView(std::map<ChromeRegion, QWidget*> columns, ColumnWidthStore& store)
    : columns_(std::move(columns)), store_(store) {
  for (const auto& [region, column] : columns_) {
    column->setParent(this);
    column->setObjectName(rawName(region));
  }
  for (std::size_t index = 0; index < dividers_.size(); ++index) {
    dividers_[index] = splitDivider(Qt::Horizontal, {.moved = [this, index](int x) { moveDivider(index, x); },
                                                     .reset = [this, index] { resetDivider(index); }})
                           .id(qformat("column-divider-{}", index));
    dividers_[index]->setParent(this);
  }
  setMode(chrome_.mode);
}

void ChromeSplitView::setMode(WindowMode mode) {
  // Read before the mode changes, since columnWidths() answers for the mode in force. Swapped, it
  // would give the navigator's width in the mode being entered, and the editor would lose the
  // console's.
  arrivingNavigatorWidth_ = columnWidths().at(ChromeRegion::navigator);
  chrome_.mode = mode;
  placeChildren();
  showColumns();
}

// A column that lies wholly under the cover is hidden, so that nothing in it draws or takes keys.
void ChromeSplitView::showColumns() {
  const bool isCovering = cover_ && chrome_.mode == WindowMode::prepare;
  const auto isCovered = [this, isCovering](ChromeRegion region) {
    if (!isCovering) return false;
    return region == ChromeRegion::editor || region == ChromeRegion::canvas ||
           (region == ChromeRegion::navigator && coverReachesNavigator_);
  };
  for (const auto& [region, column] : columns_) {
    const bool isShown = std::ranges::count(chrome_.columns(), region) > 0 && !isCovered(region);
    // The keyboard is given up while the column is still visible, before hiding it.
    if (!isShown) ui::yieldKeyboard(column);
    column->setVisible(isShown);
  }
  placeCover();
}

// The old cover is retired here, so a caller must not use it afterwards. Passing the current cover
// changes nothing.
void ChromeSplitView::setCover(QWidget* cover) {
  if (cover_ == cover) return;
  if (cover_) {
    ui::yieldKeyboard(cover_);
    ui::retire(cover_);
  }
  cover_ = cover;
  if (cover_) cover_->setParent(this);
  showColumns();
}

void ChromeSplitView::setCoverReachesNavigator(bool reaches) {
  if (coverReachesNavigator_ == reaches) return;
  coverReachesNavigator_ = reaches;
  showColumns();
}

void ChromeSplitView::placeCover() {
  if (!cover_) return;
  const bool isShown = chrome_.mode == WindowMode::prepare;
  if (!isShown) ui::yieldKeyboard(cover_);
  cover_->setVisible(isShown);
  if (!isShown) return;
  const QWidget* first = columnOf(coverReachesNavigator_ ? ChromeRegion::navigator : ChromeRegion::editor);
  const QWidget* last = columnOf(ChromeRegion::canvas);
  // QRect takes its second point as inclusive, hence right() and height() - 1. The columns must
  // have been placed already, as the cover's edges are read from them.
  cover_->setGeometry(QRect(QPoint(first->x(), 0), QPoint(last->geometry().right(), height() - 1)));
  cover_->raise();
}

void ChromeSplitView::placeChildren() {
  const auto widths = columnWidths();
  ui::Slices room{rect()};
  for (std::size_t index = 0; const ChromeRegion region : chrome_.columns()) {
    columnOf(region)->setGeometry(room.takeLeft(widths.at(region)));
    // Three columns have two dividers between them, so the last column gets none after it.
    if (index < dividers_.size()) dividers_[index++]->setGeometry(room.takeLeft(dividerThickness));
  }
  // Last, because the cover follows the columns just placed.
  placeCover();
}

// A kept width wins over the resting one, and either is clamped before rounding. The navigator's
// own resting value is the width it arrived with.
int ChromeSplitView::restingWidth(ChromeRegion region) const {
  const double unkept = region == ChromeRegion::navigator
                            ? arrivingNavigatorWidth_
                            : WindowChromeModel::restingThickness(region).value_or(width() * canvasShare);
  return qRound(
      chrome_.clampedThickness(region, store_.keptWidth(region, chrome_, width()).value_or(unkept), width()));
}

// The absorbing column takes what is left. When that is less than its floor the others give way,
// from left to right, each down to its own.
std::map<ChromeRegion, int> ChromeSplitView::columnWidths() const {
  std::map<ChromeRegion, int> widths;
  int spare = width() - dividerThickness * static_cast<int>(dividers_.size());
  for (const ChromeRegion region : chrome_.columns()) {
    // The absorber is counted at its floor first, so that spare is what remains once everyone has
    // the least or the width they ask for.
    spare -= widths[region] = chrome_.isAbsorber(region) ? floorOf(region) : restingWidth(region);
  }
  // With 992 to share, floors of 280 for the absorber and 300 for the preview, and 451 asked by
  // both preview and output, spare is -190. The preview gives 151 and the output the last 39,
  // ending at 300 and 412. A positive spare goes whole to the absorber. restingWidth() must not
  // fall below the floor, or std::clamp would get its bounds in the wrong order.
  for (const ChromeRegion region : chrome_.columns()) {
    const int change = chrome_.isAbsorber(region) ? std::max(spare, 0)
                                                  : std::clamp(spare, floorOf(region) - widths[region], 0);
    widths[region] += change;
    spare -= change;
  }
  return widths;
}

// Both neighbours are recorded, so their outer edges stay put. With the left starting at 0 and the
// right ending at 965, a divider moved to 406 gives 406 and 965 - 406 - 8 = 551.
void ChromeSplitView::moveDivider(std::size_t index, int position) {
  const ChromeRegion left = chrome_.columns()[index];
  const ChromeRegion right = chrome_.columns()[index + 1];
  const WindowChromeModel::Divider divider{
      .left = left,
      .start = static_cast<double>(columnOf(left)->x()),
      .right = right,
      .end = static_cast<double>(columnOf(right)->x() + columnOf(right)->width()),
      .thickness = dividerThickness};
  const double allowed = chrome_.clampedDividerPosition(position, divider, width());
  store_.record(allowed - divider.start, left, chrome_);
  store_.record(divider.end - allowed - dividerThickness, right, chrome_);
  placeChildren();
}

void ChromeSplitView::resetDivider(std::size_t index) {
  // The two columns beside the divider. Recording nothing clears the kept width, so the column
  // rests again at the next placing.
  for (const ChromeRegion region : chrome_.columns().subspan(index, 2)) {
    if (chrome_.resetsOnDoubleClick(region)) store_.record(std::nullopt, region, chrome_);
  }
  placeChildren();
}

}  // namespace qlm
