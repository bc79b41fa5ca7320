// The service list's two menus: what can be added, and what can be done to a cue. Main thread only.
#pragma once

#include "app/kit/popups/menu.h"
#include "models/live/outline/nodes.h"
#include "platform/key_chord.h"

namespace qlm {

class LiveModel;
struct ServiceListHooks;

inline constexpr QlmKeyChord newSectionChord{QlmKey::keyN, QlmKeyModifiers::meta | QlmKeyModifiers::shift};

// Makes a blank show, adds it after the selection, and opens it once it is in the playlist.
void addBlankShow(LiveModel& live, const ServiceListHooks& hooks);
// The file chooser of "Media…" opens over `near`.
[[nodiscard]] ui::MenuItems addMenu(LiveModel& live, const ServiceListHooks& hooks, QWidget* near);
[[nodiscard]] ui::MenuItems cueMenu(LiveModel& live, const ServiceItem& item);

}  // namespace qlm
