// The editor column with nothing open: the ask field, what it can start, the recent documents and
// what the playlist still needs. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class EditorSurfaceModel;
class MediaThumbnailLoader;

ui::View startSurface(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails);

}  // namespace qlm
