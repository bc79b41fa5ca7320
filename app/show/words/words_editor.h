// The show editor's words face: the words view in its scroll view, or, for a show whose slides were
// laid out elsewhere, the sentence that says why its words can't be edited here. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class MediaThumbnailLoader;
class ShowEditorModel;

ui::View showWordsEditor(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails);

}  // namespace qlm
