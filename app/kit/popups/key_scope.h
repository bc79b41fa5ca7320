// The keyboard side of a popover, a dialog or an overlay. Main thread only.
#pragma once

#include "app/kit/layout/stacks.h"

namespace qlm::ui {

// Gets the keys that its content leaves. Return presses the default button; Escape presses the
// cancel button or else runs `onCancel`; Tab stays inside; nothing goes further.
class KeyScope : public Stack {
 public:
  KeyScope();

  Action onCancel;
  bool takesAllKeys = false;  // The key router stands back while the keyboard is inside.

  // Hands the keyboard back to where it was taken from, if it is still inside.
  void returnKeyboard();
  // Answers whether there was one.
  bool pressCancelButton();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

  QPointer<QWidget> previousFocus_;
};

}  // namespace qlm::ui
