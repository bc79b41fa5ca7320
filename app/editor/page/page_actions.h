// The controls at the top right of an editor page, and the banner at its foot. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "app/kit/view/view.h"
#include "models/editor/page/page_values.h"

namespace qlm {

class EditorPageDocument;
class EditorPageModel;

// The add control and the menu of whichever document the page holds.
ui::View editorPageActions(EditorPageModel& page);

ui::View editorPageAddButton(ui::Value<EditorPageAddState> state, ui::Action add);
// Hidden while there are no items.
ui::View editorPageMenuButton(std::function<std::vector<EditorPageMenuItem>()> items, const QString& trashId,
                              std::function<void(EditorPageMenuAction)> perform);

// Takes no room while the document's saves succeed.
ui::View saveFailureBanner(EditorPageDocument& document);

}  // namespace qlm
