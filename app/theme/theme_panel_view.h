// The panel beside the theme editor's canvas: the whole theme's sections, or the selected role's
// panel. The models must outlive the views. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class ThemeEditorModel;
class SavedTransitionsModel;
class MediaThumbnailLoader;

inline constexpr int themePanelWidth = 330;

// Without thumbnails the background picker shows no files.
ui::View themePanelView(ThemeEditorModel& model, SavedTransitionsModel* saved, MediaThumbnailLoader* thumbnails);
ui::View themeRolePanelView(ThemeEditorModel& model);

}  // namespace qlm
