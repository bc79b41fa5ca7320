// The "/" menu of the words as drawn: the typed filter above the rows that match it, each row with
// its glyph, title and hint, the highlighted one on a grey ground, the refused ones dimmed. It holds
// no state and takes no keys; the words view builds it afresh for every change of the menu and
// presents it in its panel. The row colours are shared with the header's Insert menu. Main thread only.
#pragma once

#include <QColor>
#include <functional>

#include "app/kit/view/view.h"
#include "models/show/editor/show_insert_menu.h"

namespace qlm {

struct ShowInsertMenuRow {
  struct Inks {
    QColor glyph, title, hint, fill;
    bool operator==(const Inks&) const = default;
  };
  // The same colours for the header's Insert menu.
  [[nodiscard]] static Inks inks(bool enabled, bool selected);

  ShowInsertItem item;
  bool selected = false;
  std::function<void(ShowInsertKind)> pick;
  std::function<void(ShowInsertKind)> hover;

  [[nodiscard]] ui::View view() const;
};

struct ShowInsertMenuView {
  ShowInsertMenu menu;
  std::function<void(ShowInsertKind)> pick;
  std::function<void(ShowInsertKind)> hover;

  static constexpr int minimumWidth = 300;

  [[nodiscard]] ui::View view() const;
};

}  // namespace qlm
