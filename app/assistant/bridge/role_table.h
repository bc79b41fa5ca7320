// The one table from what Qt says of an accessible object to the role an assistant reads, and the
// test for window chrome, which the walker leaves out with everything below it. Pure functions of
// the facts. Main thread only, like the facts they are read from.
#pragma once

#include <QAccessible>
#include <QString>

#include "app/kit/view/accessible.h"
#include "core/qlm-proto/messages.h"

namespace qlm::assistant {

// The identifier of the highlight and of everything in it.
inline constexpr auto highlightOverlayId = "ui-highlight-overlay";

struct UiAxFacts {
  QAccessible::Role role = QAccessible::NoRole;
  // What the kit says where Qt's roles have no word.
  ui::AssistiveKind kind = ui::AssistiveKind::plain;
  // The role of the nearest reported ancestor: Window at the top of a window and for the windows
  // attached to it, which are visited as if they were windows inside it.
  QAccessible::Role parentRole = QAccessible::NoRole;
  // A widget that scrolls what is inside it.
  bool scrolls = false;
  // Its identifier roots one of the panels that an assistant can name.
  bool isPanelRoot = false;
  // Any text, not only kebab-case.
  QString identifier;

  bool operator==(const UiAxFacts&) const = default;
};

[[nodiscard]] pb::UiRole roleFor(const UiAxFacts& facts);
[[nodiscard]] bool isChrome(const UiAxFacts& facts);

}  // namespace qlm::assistant
