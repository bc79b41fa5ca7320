// The command palette on screen: a search field, the scopes, the results, a preview of the selected row
// and the keys that act on it. Main thread only.
#pragma once

class QWidget;

namespace qlm {

class CommandPaletteModel;

// Lays the palette over the window whenever the model is open. The model must outlive the window.
void attachCommandPalette(QWidget* window, CommandPaletteModel& palette);

}  // namespace qlm
