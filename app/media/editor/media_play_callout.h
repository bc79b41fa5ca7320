// The panel at the top of the media page for a video that plays badly here, or of which a copy is being
// made. It takes no room otherwise. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class MediaEditorModel;

inline const QString replaceFileTitle = "Replace file…";

ui::View mediaPlayCalloutView(MediaEditorModel& media, ui::Action replaceFile);

}  // namespace qlm
