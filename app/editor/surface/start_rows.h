// The rows of the start surface. They reach past its text column by their inset. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class EditorSurfaceModel;
class MediaThumbnailLoader;
struct PlaylistNeed;
struct RecentRow;

// All the acts, over a bar that slides to the one under the pointer, or else to the selected one.
ui::View startActRows(EditorSurfaceModel& model);
ui::View recentRowView(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails,
                       const Published<RecentRow>& recent);
ui::View needRowView(EditorSurfaceModel& model, const PlaylistNeed& need);

}  // namespace qlm
