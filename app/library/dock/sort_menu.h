// The menu behind the dock's sort button. Main thread only.
#pragma once

#include <initializer_list>
#include <utility>

#include "app/kit/popups/menu.h"

namespace qlm {

// For a model with a `sort` and a `setSort`.
template <class Order, class Model>
ui::MenuItems sortMenuOf(Model& model, std::initializer_list<std::pair<QString, Order>> orders) {
  ui::MenuItems items;
  for (const auto& [title, order] : orders) {
    items.push_back({.title = title,
                     .run = [&model, order] { model.setSort(order); },
                     .id = "library-sort-" + title.toLower().replace(' ', '-'),
                     .isChecked = model.sort() == order});
  }
  return items;
}

}  // namespace qlm
