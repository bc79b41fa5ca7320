// What the editor column shows while it has no document: the start surface, a placeholder's chooser
// or a media file's page. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class EditorSurfaceModel;
class MediaThumbnailLoader;

ui::View editorSurfaceHost(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails);

}  // namespace qlm
