// Small favours asked of the desktop. Main thread only.
#pragma once

#include <QString>

namespace qlm {

// Opens the file manager with the file selected, or failing that on the file's folder.
void showInFolder(const QString& path);

[[nodiscard]] QString clipboardText();

// Whether the desktop asks for less animation. The desktop is asked on the first call, and the
// answer is false until it has replied.
[[nodiscard]] bool systemReducesMotion();

}  // namespace qlm
