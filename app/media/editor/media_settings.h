// How a playlist's media item plays, as controls. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class MediaEditorModel;

// For a picture: a row each for Plays as and Fit.
ui::View mediaSettingsColumn(MediaEditorModel& media);

// For a video: four cells, two by two where there is room and otherwise one below the other.
ui::View mediaClipGrid(MediaEditorModel& media);

}  // namespace qlm
