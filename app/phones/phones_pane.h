// The settings drawer's Phones pane: the phone remote's switch, pairing a phone by its QR code, the
// phones with driving and asks to drive, and the ways in. Main thread only.
#pragma once

#include <vector>

#include "app/settings/settings_drawer_view.h"

namespace qlm {

class PhonesSettingsModel;

// The pane as the drawer takes it; the model outlives the drawer.
SettingsPaneContent phonesPane(PhonesSettingsModel& model);

}  // namespace qlm
