// The show editor's side panel beside the stage: the settings of the current slide or of the whole
// show, of several picked slides, or of the one box selected on the stage. It keeps no state of its
// own and reads the editor, its stage and its strip on every change. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class MediaThumbnailLoader;
class ShowEditorModel;

// The loader, when given, draws the media pickers' tiles; it must outlive the panel.
ui::View showSidePanel(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails);

}  // namespace qlm
