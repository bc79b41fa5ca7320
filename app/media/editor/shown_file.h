// The file behind the media page. Main thread only.
#pragma once

#include "app/kit/view/value.h"
#include "models/media/editor/media_editor_model.h"
#include "models/media/media_thumbnail_loader.h"

namespace qlm {

// The path of what plays; empty while the catalogue does not know the file.
[[nodiscard]] inline ui::Value<QString> shownFilePath(const MediaEditorModel& media,
                                                      const MediaThumbnailLoader& thumbnails) {
  return [&] { return media.mediaRow() ? thumbnails.url(*media.mediaRow()) : QString(); };
}

}  // namespace qlm
