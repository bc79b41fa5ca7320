// Presents elements and their painted parts through QAccessible. Main thread only.
#pragma once

#include <QAccessible>

namespace qlm::ui {

// The action that scrolls a control or a painted row into view.
inline constexpr auto revealAction = "reveal";

// The text that is a painted part's element identifier. A widget's is its object name.
inline constexpr auto identifierText = QAccessible::UserText;

void installAccessibility();

}  // namespace qlm::ui
