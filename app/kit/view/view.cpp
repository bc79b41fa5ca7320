#include "app/kit/view/view.h"

#include <memory>
#include <utility>

namespace qlm::ui {

void View::bindColour(Element* element, Look Looks::* state, QColor Look::* part, Value<QColor> colour) {
  // The binding runs again whenever anything it read has changed; after the first time, the same
  // colour repaints nothing.
  auto first = std::make_shared<bool>(true);
  ui::bind(element, std::move(colour), [=](QColor current) {
    QColor& held = element->looks.*state.*part;
    if (!std::exchange(*first, false) && held == current) return;
    held = current;
    element->refreshLook();
  });
}

}  // namespace qlm::ui
