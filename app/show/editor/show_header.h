// The bar across the top of the show editor: the library toggle, the show's title, undo and redo,
// the Insert menu and the page's actions; below it, while saving fails, the banner with its retry.
// Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class EditorPageModel;
class MediaThumbnailLoader;
class ShowEditorModel;
class ShowEditorPanelModel;
class ShowStageModel;

inline constexpr int showHeaderBarHeight = 48;

ui::View showEditorHeader(ShowEditorModel& editor, EditorPageModel& page, ShowEditorPanelModel& chrome,
                          MediaThumbnailLoader* thumbnails);
ui::View showTitleField(ShowEditorModel& editor);
// Puts a new element on the slide on the stage; media and countdowns through their pickers.
ui::View showInsertButton(ShowStageModel& stage, MediaThumbnailLoader* thumbnails);

}  // namespace qlm
