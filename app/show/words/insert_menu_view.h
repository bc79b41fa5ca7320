// The "/" menu of the words as drawn: the typed filter above the rows that match it, each row with
// its glyph, title and hint, the highlighted one on a grey ground, the refused ones dimmed. It holds
// no state of its own and takes no keys: the words view hands it every change of the menu, and the
// rows it already shows follow, so that the highlight fades from row to row. The row colours are shared with
// the header's Insert menu. Main thread only.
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
  // With a highlight that follows the owner's menu.
  [[nodiscard]] static ui::View view(const ShowInsertItem& item, ui::Value<bool> selected,
                                     const std::function<void(ShowInsertKind)>& pick,
                                     const std::function<void(ShowInsertKind)>& hover);
};

struct ShowInsertMenuView {
  ShowInsertMenu menu;
  std::function<void(ShowInsertKind)> pick;
  std::function<void(ShowInsertKind)> hover;

  static constexpr int minimumWidth = 300;

  [[nodiscard]] ui::View view() const;
  // Shows a changed menu in a view that `view()` made, keeping the rows that still match; false when
  // `shown` is no such view.
  static bool reshow(QWidget* shown, const ShowInsertMenu& menu);
};

}  // namespace qlm
