// How a video on a slide behaves: its clip, whether it plays, loops, how loud and how it fits.
// Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "models/show/stage/stage_values.h"

namespace qlm {

class ShowStageModel;

// A volume drag writes one edit, when it ends.
ui::View showVideoPanelRows(ShowStageModel& stage, const ShowStageElementPanel& panel);

// The volume as it is written: two decimals with a point, whatever the locale.
[[nodiscard]] QString volumeValueText(double volume);

}  // namespace qlm
