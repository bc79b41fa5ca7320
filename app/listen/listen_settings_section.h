// The Listen pane of the settings drawer: what Listen does (the switch and its status, the
// microphone, the uncited quotes) and where it hears (the cloud, its time left this month, the
// speech files on this computer). It keeps nothing; every control is one call of the Listen model.
// Main thread only.
#pragma once

#include "app/settings/settings_drawer_view.h"

namespace qlm {

class ListenModel;

// The desktop offers no page of privacy settings for the microphone, so no button leads there.
inline constexpr bool desktopHasMicrophonePrivacy = false;

ui::View listenSettingsSection(ListenModel& listen);
// The section as the drawer takes it; the model outlives the drawer.
SettingsPaneContent listenPane(ListenModel& listen);

}  // namespace qlm
