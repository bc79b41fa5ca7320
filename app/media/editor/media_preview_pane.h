// What the prepare canvas shows in place of a slide while a media item is open: the picture or the
// player as the chosen screen would show it, and a caption. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "core/qlm-proto/messages.h"

namespace qlm {

class MediaEditorModel;
class MediaThumbnailLoader;

// The role and its name are the filmstrip's. Hiding the pane stops its player.
ui::View mediaPreviewPane(MediaEditorModel& media, MediaThumbnailLoader& thumbnails,
                          ui::Value<pb::PreviewRole> role, ui::Value<QString> roleName);

}  // namespace qlm
