// The settings drawer's AI assistant pane: the switch, what the assistant may do, the connection
// link to copy, and the AI apps on this computer to connect or take Quillmere out of. Main thread
// only.
#pragma once

#include "app/settings/settings_drawer_view.h"

namespace qlm {

class AssistantSettingsModel;

// The pane as the drawer takes it; the model outlives the drawer.
SettingsPaneContent assistantPane(AssistantSettingsModel& model);

}  // namespace qlm
