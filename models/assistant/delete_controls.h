// Which controls an assistant may use only with the permission to delete, read from the one
// catalogue. Any thread.
#pragma once

#include <QString>

#include "models/assistant/ui_elements.h"

namespace qlm::QlmUiElement {

[[nodiscard]] inline bool needsDeletePermission(const QString& id) {
  const QByteArray utf8 = id.toUtf8();
  const qlm_ui::ElementFacts* facts =
      qlm_ui::element({utf8.constData(), static_cast<std::size_t>(utf8.size())});
  return facts != nullptr && facts->mark == qlm_ui::Mark::needs &&
         facts->permission == qlm_ui::Permission::deleting;
}

}  // namespace qlm::QlmUiElement
