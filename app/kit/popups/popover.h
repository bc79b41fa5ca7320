// A dark panel that opens against a view, inside that view's window. Main thread only.
//
// It closes on a press outside it, on Escape, and when its anchor leaves the screen. It owns its
// content and deletes itself, so keep it in a QPointer.
#pragma once

#include "app/kit/popups/key_scope.h"
#include "app/kit/popups/popover_options.h"

namespace qlm::ui {

class Popover : public KeyScope {
 public:
  Popover(QWidget* anchor, PopoverOptions options);

  // Emitted once, however it closed.
  Signal<> closed;

  // Opens with this content, or exchanges the content.
  void present(QWidget* content);
  // Follows the anchor or the owner's `position` after either has moved. A change of the content's
  // size is followed without being asked.
  void place();
  void dismiss();
  [[nodiscard]] bool isOpen() const { return isOpen_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* receiver, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  [[nodiscard]] bool holds(QWidget* widget) const;
  [[nodiscard]] QRect bounds() const;
  bool swallowsPress(QWidget* pressed, const QMouseEvent& press);
  bool swallowsEscape();
  void closeItself();
  void takeDown();

  QPointer<QWidget> anchor_;
  PopoverOptions options_;
  bool isOpen_ = false;
  Animated sight_;
};

Popover* openPopover(QWidget* anchor, QWidget* content, PopoverOptions options = {});
// The builder is given the action that closes the popover.
Popover* openPopover(QWidget* anchor, const std::function<QWidget*(Action close)>& content,
                     PopoverOptions options = {});

// Whether any popover or menu is open.
[[nodiscard]] bool isPopoverOpen();
// The one opened last of those still open, such as the menu that a press just opened.
[[nodiscard]] Popover* newestPopover();

}  // namespace qlm::ui
