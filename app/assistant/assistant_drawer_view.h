// The assistant drawer: the switch that opens the assistant's door, its status and the link to
// copy, the AI apps on this computer to connect, and what the assistant may do. It reads
// everything from the settings model and calls it for every change. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm {

class AssistantSettingsModel;

inline constexpr int assistantDrawerWidth = 400;

ui::View assistantDrawerView(AssistantSettingsModel& model);

// The drawer's three parts, for any other page that shows the same settings.
ui::View assistantSwitchCard(AssistantSettingsModel& model);
ui::View assistantAppsSection(AssistantSettingsModel& model);
ui::View assistantPermissionsSection(AssistantSettingsModel& model);

}  // namespace qlm
