// Presents elements and their painted parts through QAccessible. Main thread only.
#pragma once

#include <QString>

class QAccessibleInterface;
class QWidget;

namespace qlm::ui {

// The action that scrolls a control or a painted row into view.
inline constexpr auto revealAction = "reveal";

void installAccessibility();

// The element identifier of a widget or a painted part.
[[nodiscard]] QString identifierOf(QAccessibleInterface* node);

// The widget itself, or the one that paints the part.
[[nodiscard]] QWidget* widgetOf(QAccessibleInterface* node);

}  // namespace qlm::ui
