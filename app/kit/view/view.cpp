#include "app/kit/view/view.h"

namespace qlm::ui {

void View::bindColour(Element* element, Look Looks::* state, QColor Look::* part, Value<QColor> colour) {
  ui::bind(element, std::move(colour), [=](QColor current) {
    element->looks.*state.*part = current;
    element->refreshLook();
  });
}

}  // namespace qlm::ui
