// How a popover hangs off its anchor. Plain values.
#pragma once

#include <QRect>
#include <QString>
#include <optional>

#include "app/kit/view/value.h"

namespace qlm::ui {

enum class DropdownAlignment { leading, trailing, center };

// `fit` is below, unless the content does not fit there and there is more room above.
enum class DropdownPlacement { below, above, fit };

struct PopoverOptions {
  QString id;
  DropdownAlignment alignment = DropdownAlignment::leading;
  DropdownPlacement placement = DropdownPlacement::fit;
  int spacing = 4;
  // Called when the popover has closed itself, not when its owner dismissed it.
  Action onClose;
  // False leaves the keyboard where it is, as a menu under a caret must.
  bool takesKey = true;
  // Whether the press on the anchor that closes the popover also reaches the anchor.
  bool anchorClickPasses = false;
  bool outsideClickPasses = true;
  // A press on a widget for which this answers true leaves the popover open.
  std::function<bool(QWidget* pressed)> keepsOpen;
  // Takes Escape over: answers whether it was handled, and nothing closes either way.
  std::function<bool()> escape;
  // Places the panel itself: the top-left corner, in the anchor's coordinates, for a panel of this
  // size. Nothing hides it for now.
  std::function<std::optional<QPoint>(QSize)> position;
};

// Where a panel goes inside the bounds, which share the anchor's coordinates.
[[nodiscard]] QRect placeDropdown(const QRect& anchor, QSize content, const QRect& bounds,
                                  const PopoverOptions& options);

// Opens and dismisses a popover as `isPresented` changes.
void bindPopover(QWidget* anchor, Value<bool> isPresented, Builder content, PopoverOptions options);

}  // namespace qlm::ui
