// The settings drawer's Church sync pane: the link to the church's server, showing what is on
// screen on the church's phones, pulling the coming services and uploading the songs, the services
// coming up, and the members' follow-along code for the wall. Main thread only.
#pragma once

#include "app/settings/settings_drawer_view.h"

namespace qlm {

class ChurchSyncModel;
class FollowAlongModel;
class GatheringReviewModel;

// The pane as the drawer takes it; the models outlive the drawer.
SettingsPaneContent churchSyncPane(ChurchSyncModel& model, GatheringReviewModel& review,
                                   FollowAlongModel& follow, ui::Value<std::optional<QString>> notice);

}  // namespace qlm
