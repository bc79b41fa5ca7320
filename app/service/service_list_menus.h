// The service list's two menus: what can be added, and what can be done to a cue. Main thread only.
#pragma once

#include "app/kit/popups/menu.h"
#include "models/live/outline/nodes.h"
#include "platform/key_chord.h"

namespace qlm {

class LiveModel;
struct ServiceListHooks;

inline constexpr QlmKeyChord newSectionChord{QlmKey::keyN, QlmKeyModifiers::meta | QlmKeyModifiers::shift};

// The file chooser of "Media…" opens over `near`.
[[nodiscard]] ui::MenuItems addMenu(LiveModel& live, const ServiceListHooks& hooks, QWidget* near);
[[nodiscard]] ui::MenuItems cueMenu(LiveModel& live, const ServiceItem& item);

}  // namespace qlm
