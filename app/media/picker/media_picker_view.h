// The panel in which one media file is chosen for a slot, and the field that stands for such a slot in
// an inspector. Main thread only.
#pragma once

#include <optional>

#include "app/kit/controls/button.h"
#include "models/media/media_row.h"

namespace qlm {

class MediaPickerModel;
class MediaThumbnailLoader;

// For a popover, which the caller closes in `done`: after Cancel, or after a Use that was accepted.
ui::View mediaPickerView(MediaPickerModel& picker, MediaThumbnailLoader& thumbnails, ui::Action done);

// The chosen file's picture and name, or "None". `isOpen` says whether its picker shows.
ui::Button mediaPickerField(ui::Value<std::optional<MediaRow>> chosen, ui::Value<QString> name,
                            ui::Value<bool> isOpen, MediaThumbnailLoader& thumbnails, ui::Action action);

}  // namespace qlm
