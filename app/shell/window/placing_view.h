// A view that places its children by a rule of its own, and whose size does not depend on them.
// Main thread only.
#pragma once

#include <initializer_list>

#include "app/kit/view/element.h"

namespace qlm {

class PlacingView : public ui::Element {
 protected:
  explicit PlacingView(std::initializer_list<QWidget*> children = {});

  // Called when its own size, or the size that a child asks for, has changed.
  virtual void placeChildren() = 0;
  bool event(QEvent* event) override;
};

}  // namespace qlm
