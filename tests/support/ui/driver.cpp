/*
 * Works the app's windows as an operator's hand would, finding controls through the accessibility
 * tree and sending them mouse and key events. Pointer actions go through `moveTo`, which waits for
 * the target, brings it into view and leaves `window_` and `pointer_` on it; the click or press
 * then goes to that point. Actions end by settling, so the next look sees their effect. The
 * window, the pointer and the held button carry over between calls, which is why a drag is a
 * press, a move and a release in that order.
 */
#include "tests/support/ui/driver.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "app/kit/controls/field.h"
#include "app/kit/layout/scroll.h"
#include "app/kit/lists/item_view.h"
#include "app/kit/theme/style.h"
#include "app/kit/view/accessible.h"
#include "platform/main_queue.h"
#include "platform/strings.h"
#include "tests/support/screenshots.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using namespace qlm;

// A node with an object is a widget and is scrolled to by its rectangle. One without, which exists
// only in the accessibility tree, is asked to reveal itself, and is left where it is if it offers
// no actions.
void reveal(QAccessibleInterface* node) {
  if (node->object()) {
    ui::revealInScrollers(widgetOf(node), widgetOf(node)->rect());
  } else if (auto* actions = node->actionInterface()) {
    actions->doAction(ui::revealAction);
  }
}

QRect rectInWindow(QAccessibleInterface* node) {
  // Accessibility gives screen coordinates, while events need the window's. With the window at
  // (100, 50), a node at (130, 90) comes out at (30, 40).
  return node->rect().translated(-widgetOf(node)->window()->mapToGlobal(QPoint()));
}

// A drag held near a list's edge scrolls the list under the pointer, as an operator would want, so the
// place to drop on is first brought clear of the edges of every scroller around it.
void revealForDrop(QAccessibleInterface* node) {
  // One pixel more than the strip in which a list scrolls by itself.
  constexpr int margin = ui::ItemView::dropScrollEdge + 1;
  for (QWidget* widget = widgetOf(node); widget; widget = widget->parentWidget()) {
    auto* scroller = dynamic_cast<ui::Scroller*>(widget);
    if (!scroller) continue;
    // Worked out afresh for each scroller, since the one inside it may just have moved the node.
    const QRect rect = node->rect().translated(-scroller->mapToGlobal(QPoint()));
    scroller->reveal(rect.adjusted(-margin, -margin, margin, margin));
  }
}

}  // namespace

UiDriver::UiDriver() {
  ui::installKit();
  ui::overrideMotion(MotionSettings{MotionMode::off});
}

UiDriver::~UiDriver() {
  // QTest remembers a held button for the whole process, so a test that ended in the middle of a
  // drag would pass it on to the next. The release needs the window, so it comes before the
  // deletions.
  if (isButtonDown_ && window_) mouseUp();
  // Only windows made by `show` are deleted here; one handed to `activate` stays its owner's.
  for (const auto& window : ownWindows_) delete window.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ui::overrideMotion(std::nullopt);
}

QWidget* UiDriver::show(QWidget* view, QSize size) {
  QWidget* window = ui::box(view).fill(ui::tokens::surfaceBase);
  ownWindows_.emplace_back(window);
  window->resize(size);
  window->setFocus();
  activate(window);
  return window;
}

// Input is meant for the window in front, so this throws if the window does not become active and
// exposed in time.
void UiDriver::activate(QWidget* window) {
  window_ = window;
  window->show();
  window->raise();
  window->activateWindow();
  if (!waitUntil([&] { return window->isActiveWindow() && window->windowHandle()->isExposed(); })) {
    throw std::runtime_error("the window never came to the front");
  }
}

void UiDriver::settle() {
  constexpr int passes = 4;  // A refresh asks for a layout, which may ask for another refresh.
  for (int pass = 0; pass < passes; ++pass) {
    // `processEvents` leaves deferred deletions alone, so they are sent separately below.
    QCoreApplication::processEvents();
    drainMainQueue();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool UiDriver::waitUntil(const std::function<bool()>& condition) {
  return wait_for([&] {
    settle();
    return condition();
  });
}

bool UiDriver::waitFor(const Target& target) {
  return waitUntil([&] { return exists(target); });
}

bool UiDriver::waitForGone(const Target& target) {
  return waitUntil([&] { return !exists(target); });
}

bool UiDriver::waitForText(const Target& target, const QString& expected) {
  // `exists` is asked first, because `text` would wait for a missing target and then throw.
  return waitUntil([&] { return exists(target) && text(target) == expected; });
}

// The nodes are good only until events run again, since settling may delete the controls behind
// them.
std::vector<QAccessibleInterface*> UiDriver::matches(const Target& target) {
  settle();
  return findElements(target);
}

QAccessibleInterface* UiDriver::require(const Target& target) {
  std::vector<QAccessibleInterface*> found;
  // The index counts from zero, so index 2 needs three matches. `found` holds the matches of the
  // last try, and no events run between that look and the return.
  if (wait_for([&] { return std::ssize(found = matches(target)) > target.index; }))
    return found[target.index];
  throw std::runtime_error(
      fmt::format("\"{}\" is not on screen; there are: {}", target.name, identifiers().join(' ')));
}

bool UiDriver::exists(const Target& target) { return count(target) > target.index; }

int UiDriver::count(const Target& target) { return int(matches(target).size()); }

QStringList UiDriver::identifiers(const QString& prefix) {
  settle();
  return identifiersOnScreen(prefix);
}

QString UiDriver::text(const Target& target) {
  auto* node = require(target);
  // An editable field answers with its contents, anything else with its name, or with its spoken
  // text if the name is empty.
  if (node->role() == QAccessible::EditableText) return node->text(QAccessible::Value);
  const auto name = node->text(QAccessible::Name);
  const auto* element = dynamic_cast<const ui::Element*>(node->object());
  return name.isEmpty() && element ? element->spokenText() : name;
}

QString UiDriver::value(const Target& target) { return require(target)->text(QAccessible::Value); }

bool UiDriver::isEnabled(const Target& target) { return !require(target)->state().disabled; }

bool UiDriver::isSelected(const Target& target) { return require(target)->state().selected; }

bool UiDriver::hasKeyboard(const Target& target) {
  // Focus on the widget itself counts as well as on anything inside it; with no focus anywhere the
  // answer is false.
  return widget(target)->isAncestorOf(QApplication::focusWidget());
}

QRect UiDriver::rect(const Target& target) { return rectInWindow(require(target)); }

QWidget* UiDriver::widget(const Target& target) { return widgetOf(require(target)); }

QWidget* UiDriver::currentWindow() const {
  // An open popup takes the keyboard ahead of the active window, so it is asked for first.
  if (auto* popup = QApplication::activePopupWidget()) return popup;
  if (auto* active = QApplication::activeWindow()) return active;
  if (!window_) throw std::runtime_error("no window is on screen");
  return window_;
}

void UiDriver::movePointer(QPoint point) {
  pointer_ = point;
  // The point is in the coordinates of `window_`, so that must be set before the pointer moves.
  QTest::mouseMove(window_->windowHandle(), point);
  settle();
}

// Moving the pointer lets pending answers land, and one of them may move the control, as rows that
// arrive above it do. So the pointer follows the control until, once everything pending has run, it
// is still over it; nothing runs between that look and the click. In a drag, what lies under the
// pointer makes room for what is dragged, so there the pointer goes once.
void UiDriver::moveTo(const Target& target) {
  reveal(require(target));
  if (isButtonDown_) revealForDrop(require(target));
  bool hasMoved = false;
  const bool isStill = wait_for([&] {
    auto* node = require(target);
    auto* window = widgetOf(node)->window();
    const auto point = target.pointIn(rectInWindow(node));
    // At least one move is made in each call, even if the pointer already stands there. After it,
    // the point must come out the same on a fresh look.
    if (hasMoved && (isButtonDown_ || (window == window_ && point == pointer_))) return true;
    if (!window->isActiveWindow() && window->windowType() != Qt::Popup) activate(window);
    window_ = window;
    if (point == pointer_) movePointer(point + QPoint(1, 0));  // Qt drops a move that goes nowhere.
    movePointer(point);
    hasMoved = true;
    return false;
  });
  if (!isStill) throw std::runtime_error(fmt::format("\"{}\" never stood still", target.name));
}

// The moves come one after another, as a busy window system queues a hand's moves, without waiting
// for what each of them redraws: the edits of one gesture stay close together in time however long
// this machine takes to draw them.
UiDriver& UiDriver::glideTo(QPoint point) {
  constexpr int steps = 4;
  const auto start = pointer_;
  QWindow* window = window_->windowHandle();
  for (int step = 1; step <= steps; ++step) {
    // The division rounds, but the last step covers the whole distance: 10 pixels go by way of 3,
    // 5 and 8 to 10.
    pointer_ = start + (point - start) * step / steps;
    // As QTest::mouseMove does, less the turn of the event loop after each move.
    qt_handleMouseEvent(window, pointer_, window->mapToGlobal(pointer_), QTestPrivate::qtestMouseButtons,
                        Qt::NoButton, QEvent::MouseMove, {}, ++QTest::lastMouseTimestamp);
  }
  settle();
  return *this;
}

UiDriver& UiDriver::hover(const Target& target) {
  // A press becomes a drag only past Qt's drag distance. Going twice that far first, 20 pixels for
  // a distance of 10, starts the drag before the pointer heads for the target.
  if (isButtonDown_) movePointer(pointer_ + QPoint(0, 2 * QApplication::startDragDistance()));
  moveTo(target);
  return *this;
}

UiDriver& UiDriver::click(const Target& target, Qt::KeyboardModifiers modifiers) {
  moveTo(target);
  QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, modifiers, pointer_);
  settle();
  return *this;
}

UiDriver& UiDriver::doubleClick(const Target& target) {
  moveTo(target);
  QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, pointer_);
  settle();
  return *this;
}

UiDriver& UiDriver::rightClick(const Target& target) {
  moveTo(target);
  QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, pointer_);
  settle();
  return *this;
}

UiDriver& UiDriver::scroll(const Target& target, int notchesDown) {
  constexpr int notch = 120;
  moveTo(target);
  // Qt counts 120 to a notch and takes positive as up, so three notches down are -360.
  QWheelEvent wheel(pointer_, window_->mapToGlobal(pointer_), {}, {0, -notchesDown * notch}, {}, {},
                    Qt::NoScrollPhase, false);
  // Qt passes only the window system's own wheel events on to the widgets around.
  for (auto* under = window_->childAt(pointer_); under; under = under->parentWidget()) {
    if (QCoreApplication::sendEvent(under, &wheel) && wheel.isAccepted()) break;
  }
  settle();
  return *this;
}

UiDriver& UiDriver::mouseDown(const Target& target) {
  moveTo(target);
  // Set after the move, because `moveTo` treats a held button as a drag and would go to the target
  // only once.
  isButtonDown_ = true;
  QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, pointer_);
  settle();
  return *this;
}

UiDriver& UiDriver::mouseUp() {
  isButtonDown_ = false;
  QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, pointer_);
  settle();
  return *this;
}

UiDriver& UiDriver::drag(const Target& from, const Target& to) { return mouseDown(from).hover(to).mouseUp(); }

UiDriver& UiDriver::dragBy(const Target& from, QPoint distance) {
  mouseDown(from);
  // `mouseDown` has put the pointer on the target, so the distance counts from there.
  return glideTo(pointer_ + distance).mouseUp();
}

bool UiDriver::dropFiles(const Target& target, const QStringList& paths) {
  moveTo(target);
  QList<QUrl> urls;
  for (const auto& path : paths) urls << QUrl::fromLocalFile(path);
  QMimeData files;
  files.setUrls(urls);
  QDragEnterEvent enter(pointer_, Qt::CopyAction, &files, Qt::LeftButton, {});
  QDragMoveEvent move(pointer_, Qt::CopyAction, &files, Qt::LeftButton, {});
  QDropEvent drop(pointer_, Qt::CopyAction, &files, Qt::LeftButton, {});
  // Enter, move and drop go straight to the window in the order a real drag brings them, without a
  // drag in the window system. All three point to `files`, which must outlive them.
  for (QEvent* event : std::initializer_list<QEvent*>{&enter, &move, &drop})
    QCoreApplication::sendEvent(window_->windowHandle(), event);
  settle();
  return drop.isAccepted();
}

UiDriver& UiDriver::type(const QString& text) {
  // Goes by whole characters, so an emoji is one key press and not two halves.
  for (const char32_t letter : text.toUcs4()) {
    const bool isLatin = letter < 0x100;
    // Qt's codes for Latin letters are those of the capitals: 'a', 0x61, becomes 0x41, Key_A.
    // Other letters travel only as the event's text.
    const auto key = letter == '\n' ? Qt::Key_Return
                     : isLatin      ? Qt::Key(QChar::toUpper(letter))
                                    : Qt::Key_unknown;
    const auto typed = letter == '\n' ? QString("\r") : QString::fromUcs4(&letter, 1);
    // The window is looked up for each letter, since the one before may have opened or closed a
    // popup.
    QTest::sendKeyEvent(QTest::Click, currentWindow()->windowHandle(), key, typed, {});
    settle();
  }
  return *this;
}

UiDriver& UiDriver::press(QKeyCombination key) {
  // Lets a pending change of focus or window land before the key is sent.
  settle();
  QTest::keyClick(currentWindow()->windowHandle(), key.key(), key.keyboardModifiers());
  settle();
  return *this;
}

UiDriver& UiDriver::fill(const Target& field, const QString& text) {
  click(field).press(Qt::ControlModifier | Qt::Key_A);
  // The old text is selected, so typing replaces it. Typing nothing would leave it there, hence
  // the Backspace.
  return text.isEmpty() ? press(Qt::Key_Backspace) : type(text);
}

UiDriver& UiDriver::chooseFile(const QString& path) {
  auto* dialog = qobject_cast<QFileDialog*>(widget("file-chooser"));
  // "fileNameEdit" is the field in Qt's own file dialog, so this does not work with a native one.
  dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
  // `accept` is protected in QFileDialog but public in QDialog; being virtual, it still runs the
  // file dialog's own.
  static_cast<QDialog*>(dialog)->accept();
  settle();
  return *this;
}

QImage UiDriver::screenshot(const QString& name) {
  settle();
  // Draws the window itself and not the desktop, so whatever lies over it does not show.
  const auto picture = currentWindow()->grab().toImage();
  keepScreenshot(picture, name);
  return picture;
}

}  // namespace qlm_test
