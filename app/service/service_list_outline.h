// The service list's rows as a painted list: selecting, firing, folding, renaming, the editing keys
// and drag and drop. Every edit goes to the live model. Main thread only.
#pragma once

#include "app/kit/popups/menu.h"
#include "app/kit/view/view.h"

namespace qlm {

class LiveModel;
class ServiceRowPainter;
struct ServiceListHooks;

// `addMenu` is offered wherever there is no cue to act on. All arguments outlive the view.
ui::View serviceListOutline(LiveModel& live, const ServiceRowPainter& painter, const ServiceListHooks& hooks,
                            ui::MenuSource addMenu);

// Ctrl+Z in the list: the hook's undo if it takes the key, or else the playlist's last edit.
void undoInServiceList(LiveModel& live, const ServiceListHooks& hooks);

}  // namespace qlm
