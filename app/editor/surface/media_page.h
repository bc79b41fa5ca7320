// The editor page of the media file that the surface shows, and its actions. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class EditorSurfaceModel;
class MediaThumbnailLoader;

// `takeFocus` gives the surface the keyboard unless that is inside it already; `endEditing` always does.
ui::View mediaPage(EditorSurfaceModel& surface, MediaThumbnailLoader& thumbnails, const ui::Action& takeFocus,
                   const ui::Action& endEditing);
ui::View mediaPageActions(EditorSurfaceModel& surface);

}  // namespace qlm
