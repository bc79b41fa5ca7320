// The panel beside the theme editor's canvas: the whole theme's sections, or the selected role's
// panel. The models must outlive the views. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class ThemeEditorModel;
class SavedTransitionsModel;

inline constexpr int themePanelWidth = 330;

ui::View themePanelView(ThemeEditorModel& model, SavedTransitionsModel* saved);
ui::View themeRolePanelView(ThemeEditorModel& model);

}  // namespace qlm
