// Who has the keyboard, for the key router and for views that come and go. Main thread only.
#pragma once

class QWidget;

namespace qlm::ui {

// A widget that handles its own keys, and that the key router treats like a text field.
class OwnsItsKeys {
 public:
  virtual ~OwnsItsKeys() = default;
  [[nodiscard]] virtual bool ownsKeys() const = 0;
};

// Whether the focused widget is an editable text or answers `ownsKeys`.
[[nodiscard]] bool textHasKeyboard();

// Whether a menu, a popover that took the keyboard, a modal dialog or a drag is under way. The key
// router must then let every key pass.
[[nodiscard]] bool popupHasKeyboard();

// If the keyboard is inside the widget, hands it to the enclosing popup, overlay or window. Left to
// itself Qt would pick the next text field, which would then swallow the live keys.
void yieldKeyboard(QWidget* widget);

// Gives the widget the keyboard, now or as soon as it is shown.
void focusWhenShown(QWidget* widget);

}  // namespace qlm::ui
