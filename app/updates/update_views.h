// The update sheet over the console, the update chip in the status strip and the Updates pane of the
// settings drawer. Each draws what the updates model derives and hands each press to one model
// operation; none keeps state of its own. Main thread only.
#pragma once

#include "app/kit/view/view.h"
#include "app/settings/settings_drawer_view.h"

namespace qlm {

class UpdatesModel;

inline constexpr int updateSheetWidth = 380;

ui::View updateSheetView(UpdatesModel& updates);
ui::View updateChipView(UpdatesModel& updates);
SettingsPaneContent updatesPane(UpdatesModel& updates);

}  // namespace qlm
