// The three pieces of a passage's page in the editor column. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class PassageEditorModel;

// The reference, which changes the verses as it is typed.
ui::View passageTitleField(PassageEditorModel& model);
ui::View passageHeaderChips(PassageEditorModel& model);
// The slides, to be joined and split. Their numbers stand in the gutter, left of the words.
ui::View passageEditorView(PassageEditorModel& model, const Published<int>& gutter);

}  // namespace qlm
