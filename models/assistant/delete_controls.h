// The controls that an assistant may press only with the permission to delete. Any thread.
#pragma once

#include <algorithm>

#include "models/assistant/ui_elements.h"

namespace qlm::QlmUiElement {

inline constexpr auto libraryMenuMoveToTrash = "library-menu-moveToTrash";
inline constexpr auto trashDelete = "trash-delete";
inline constexpr auto trashEmptyTrash = "trash-empty-trash";
inline constexpr auto trashSheetConfirm = "trash-sheet-confirm";

inline constexpr std::array deleteControls{
    librarySongTrash,  libraryMenuMoveToTrash, trashDelete,               trashEmptyTrash,
    trashSheetConfirm, onboardingDemoRemove,   listenSettingsFilesRemove, listenSettingsFilesRemoveConfirm};

[[nodiscard]] inline bool needsDeletePermission(const QString& id) {
  return id.startsWith(libraryTrash({})) || std::ranges::find(deleteControls, id) != deleteControls.end();
}

}  // namespace qlm::QlmUiElement
