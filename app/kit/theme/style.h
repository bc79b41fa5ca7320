// Dresses the application. Main thread only.
#pragma once

namespace qlm {
class Preferences;
}

namespace qlm::ui {

// Call once, after the QApplication exists and before any window: installs the dark style and its
// font, accessibility and the input tracking behind the motion rules. The preferences, which hold
// the motion setting, must outlive every window. A later call only replaces the preferences.
void installKit(const Preferences* preferences = nullptr);

}  // namespace qlm::ui
