// Where a playlist's video is trimmed: its frames on a track with two handles and the playhead. A drag
// changes the model once, when it ends. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class MediaEditorModel;

ui::View mediaTrimBlock(MediaEditorModel& media, ui::Value<QString> path, ui::Action takeFocus);

}  // namespace qlm
