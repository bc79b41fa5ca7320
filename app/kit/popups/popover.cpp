/*
 * Opens a panel as a child of its anchor's window, places it against the anchor and watches the
 * whole application's events to know when to close it. Open popovers stand in one shared list,
 * oldest first, which decides whose turn Escape is. A popover is in that list and filters events
 * for exactly as long as it is open: present() starts both and takeDown() ends both. Closing by
 * the owner goes through dismiss(); closing by a press or Escape goes through closeItself(), which
 * also tells the owner.
 */
#include "app/kit/popups/popover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <ranges>

#include "platform/main_queue.h"

namespace qlm::ui {
namespace {

// The height a panel may take even where its side of the anchor has less room; it then covers part
// of the anchor.
constexpr int leastHeightOnOffer = 240;

std::vector<QPointer<Popover>> openPopovers;

// Leading and trailing change places when the wanted side runs over and the other fits. With an
// anchor at 700, 80 wide, a panel of 200 and bounds from 0 to 800, leading would start at 700 but
// 600 is the last that fits, so the trailing edge gives 580. A panel wider than the bounds keeps
// its left edge inside.
int leftEdge(const QRect& anchor, int width, const QRect& bounds, DropdownAlignment alignment) {
  const int leading = anchor.x();
  const int trailing = anchor.x() + anchor.width() - width;
  const int last = bounds.x() + bounds.width() - width;
  int x = (leading + trailing) / 2;
  if (alignment == DropdownAlignment::leading)
    x = leading > last && trailing >= bounds.x() ? trailing : leading;
  if (alignment == DropdownAlignment::trailing)
    x = trailing < bounds.x() && leading <= last ? leading : trailing;
  return std::max(bounds.x(), std::min(last, x));
}

}  // namespace

// In bounds 600 high, an anchor at y 500 and 30 high leaves 66 below and 496 above at a spacing of
// 4. Content 300 high therefore goes above, at 500 - 4 - 300 = 196.
QRect placeDropdown(const QRect& anchor, QSize content, const QRect& bounds, const PopoverOptions& options) {
  const int roomBelow = bounds.bottom() - anchor.bottom() - options.spacing;
  const int roomAbove = anchor.top() - bounds.top() - options.spacing;
  const bool isAbove = options.placement == DropdownPlacement::fit
                           ? content.height() > roomBelow && roomAbove > roomBelow
                           : options.placement == DropdownPlacement::above;
  // In bounds 300 high, an anchor at y 140 and 20 high leaves 136 on either side. Content 280 high
  // gets 240, and the clamp moves it from y 164 up to 60. The height never exceeds the bounds,
  // which the clamp needs for a valid range.
  const int height = std::min(
      {content.height(), bounds.height(), std::max(isAbove ? roomAbove : roomBelow, leastHeightOnOffer)});
  const int y = isAbove ? anchor.top() - options.spacing - height : anchor.bottom() + 1 + options.spacing;
  return {leftEdge(anchor, content.width(), bounds, options.alignment),
          std::clamp(y, bounds.y(), bounds.y() + bounds.height() - height), content.width(), height};
}

Popover::Popover(QWidget* anchor, PopoverOptions options)
    : anchor_(anchor),
      options_(std::move(options)),
      sight_(1, [this](double opacity) { setOpacity(opacity); }) {
  setParent(anchor->window());
  hide();
  takesAllKeys = options_.takesKey;
  View(this)
      .id(options_.id)
      .role(QAccessible::Pane)
      .padding(1)
      .radius(tokens::radiusCard)
      .fill(tokens::surfaceCard)
      .border(tokens::borderSubtle)
      .ink(tokens::textSecondary)
      .shadow(20, black(0.4), 6)
      .entrance(MotionToken::popIn);
  connect(anchor, &QObject::destroyed, this, [this] { takeDown(); });
}

void Popover::present(QWidget* content) {
  replaceContent(content);
  // A second call only exchanges the content and places the panel again, so `previousFocus_` still
  // names the widget outside.
  if (std::exchange(isOpen_, true)) return place();
  previousFocus_ = window()->focusWidget();
  if (options_.takesKey) setFocus(Qt::PopupFocusReason);
  // Placed before it is shown, so it appears in its final position and place() sets the opacity
  // without animating it.
  place();
  raise();
  show();
  std::erase(openPopovers, nullptr);
  openPopovers.emplace_back(this);
  // Qt asks the filter installed last first, so a popover sees a press before the one it was
  // opened from.
  qApp->installEventFilter(this);
}

QRect Popover::bounds() const {
  const auto onScreen = screen()->availableGeometry().translated(-window()->mapToGlobal(QPoint()));
  const auto visible = window()->rect() & onScreen;
  // Only the height is cut to what is on screen; the width stays the window's. A window wholly off
  // the screen counts in full.
  return visible.isEmpty() ? window()->rect() : QRect(0, visible.y(), window()->width(), visible.height());
}

void Popover::place() {
  if (!isOpen_ || !anchor_) return;
  auto size = sizeHint();
  if (hasHeightForWidth()) size.setHeight(heightForWidth(size.width()));
  const auto origin = anchor_->mapTo(window(), QPoint());
  if (!options_.position)
    return setGeometry(placeDropdown({origin, anchor_->size()}, size, bounds(), options_));

  size.setHeight(std::min(size.height(), bounds().height()));
  // Without a corner the panel stays open at its old position and fades out, then fades back in
  // when a corner is given again.
  const auto corner = options_.position(size);
  if (corner) setGeometry({origin + *corner, size});
  if (isVisible()) {
    sight_.to(corner ? 1 : 0, corner ? MotionToken::popIn : MotionToken::popOut);
  } else {
    sight_.jump(corner ? 1 : 0);
  }
}

// The order matters: the keyboard is handed back while the focus is inside, and the snapshot is
// taken while the panel still shows. Listeners to `closed` already find isOpen() false.
void Popover::dismiss() {
  if (!isOpen_) return;
  returnKeyboard();
  fadeOutSnapshot(this, MotionToken::popOut);
  takeDown();
  closed.emit();
}

void Popover::takeDown() {
  isOpen_ = false;
  qApp->removeEventFilter(this);
  std::erase(openPopovers, this);
  retire(this);
}

void Popover::closeItself() {
  dismiss();
  if (options_.onClose) options_.onClose();
}

// Whether the widget is in this popover, or in one that was opened from it.
bool Popover::holds(QWidget* widget) const {
  // Climbs from popover to anchor. A press in a submenu lies in another popover, but that one's
  // anchor is a row of this menu, so this menu holds the press. The climb ends at an anchor
  // outside any popover.
  const auto* popover = enclosing<Popover>(widget);
  return popover && (popover == this || holds(popover->anchor_));
}

bool Popover::swallowsPress(QWidget* pressed, const QMouseEvent& press) {
  if (holds(pressed) || (options_.keepsOpen && options_.keepsOpen(pressed))) return false;
  // Judged by position, and before closing, while the anchor is still sure to be there.
  const bool isOnAnchor = anchor_->rect().contains(anchor_->mapFromGlobal(press.globalPosition().toPoint()));
  // The popover that this one was opened from must see the press too, to close in its turn.
  const auto* parent = enclosing<Popover>(anchor_.data());
  const bool isParentsToJudge = parent && !parent->holds(pressed);
  closeItself();
  // Only a left press can be used up. By default one on the anchor is, so clicking a menu's button
  // again closes the menu instead of opening it anew.
  if (isParentsToJudge || press.button() != Qt::LeftButton) return false;
  return isOnAnchor ? !options_.anchorClickPasses : !options_.outsideClickPasses;
}

bool Popover::swallowsEscape() {
  // The list cannot be empty here, since the filter is installed only while this popover is in it.
  // Older popovers let the key pass, so one Escape closes one popover.
  if (openPopovers.back() != this) return false;
  if (options_.escape) return options_.escape();
  if (!pressCancelButton()) closeItself();
  return true;
}

bool Popover::eventFilter(QObject* receiver, QEvent* event) {
  const auto type = event->type();
  // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
  // the popover open.
  if (receiver == anchor_ && type == QEvent::Hide && !event->spontaneous()) {
    // The window may be on its way out, so the owner hears of this later, if it still exists.
    takeDown();
    postToMain(anchor_, [onClose = options_.onClose] {
      if (onClose) onClose();
    });
    closed.emit();
    return false;
  }
  if ((receiver == anchor_ || receiver == parentWidget()) &&
      (type == QEvent::Resize || type == QEvent::Move)) {
    // A filter runs before the receiver handles the event, so the anchor's layout is not yet up to
    // date; placing waits for a later turn.
    postToMain(this, [this] { place(); });
  }
  // Qt's own modal dialogs and popups keep their keys and presses to themselves.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
  if (type == QEvent::KeyPress)
    return isKey(*static_cast<QKeyEvent*>(event), Qt::Key_Escape) && swallowsEscape();
  const bool isPress = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
  // The application filter also sees the press on its way to the native window object, which is no
  // widget and must not be cast to one.
  return isPress && receiver->isWidgetType() &&
         swallowsPress(static_cast<QWidget*>(receiver), *static_cast<QMouseEvent*>(event));
}

bool Popover::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) place();
  return KeyScope::event(event);
}

void Popover::keyPressEvent(QKeyEvent* event) {
  const bool isDown = isKey(*event, Qt::Key_Down);
  // The arrows walk the controls like Tab, except while textHasKeyboard() answers true.
  if ((isDown || isKey(*event, Qt::Key_Up)) && !textHasKeyboard()) {
    focusNextPrevChild(isDown);
  } else {
    KeyScope::keyPressEvent(event);
  }
}

Popover* openPopover(QWidget* anchor, QWidget* content, PopoverOptions options) {
  auto* popover = new Popover(anchor, std::move(options));
  popover->present(content);
  return popover;
}

Popover* openPopover(QWidget* anchor, const std::function<QWidget*(Action)>& content,
                     PopoverOptions options) {
  // The popover has to exist before its content, because the close action points to it. The action
  // does nothing once the popover has gone.
  auto* popover = new Popover(anchor, std::move(options));
  const Untracked untracked;
  popover->present(content([self = QPointer(popover)] {
    if (self) self->dismiss();
  }));
  return popover;
}

bool isPopoverOpen() {
  return std::ranges::any_of(openPopovers, [](const auto& popover) { return !popover.isNull(); });
}

Popover* newestPopover() {
  for (const auto& popover : std::views::reverse(openPopovers)) {
    if (popover && popover->isOpen()) return popover.data();
  }
  return nullptr;
}

void bindPopover(QWidget* anchor, Value<bool> isPresented, Builder content, PopoverOptions options) {
  // A popover cannot open before its anchor is on screen.
  const State<bool> isShown(anchor->isVisible());
  handleVisibility(anchor, isShown.setter());
  const Value<bool> shouldBeOpen = [isPresented = std::move(isPresented), isShown] {
    return isPresented() && isShown();
  };
  // The lambda keeps the popover between changes, and each opening builds new content.
  // `isPresented` is not written here when the popover closes itself, so the owner's `onClose` has
  // to reset it before it can open again.
  ui::bind(anchor, shouldBeOpen, [=, popover = QPointer<Popover>()](bool opens) mutable {
    const bool isOpen = popover && popover->isOpen();
    if (opens && !isOpen) popover = openPopover(anchor, content(), options);
    if (!opens && isOpen) popover->dismiss();
  });
}

}  // namespace qlm::ui
