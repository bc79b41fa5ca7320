// Where the application keeps things, by the XDG conventions. Nothing here creates a folder.
// Any thread.
#pragma once

#include <QString>

namespace qlm::paths {

// $XDG_DATA_HOME/Quillmere
[[nodiscard]] QString dataFolder();
// The library opened at launch.
[[nodiscard]] QString libraryRoot();
// A file under $XDG_CONFIG_HOME/Quillmere.
[[nodiscard]] QString preferencesFile();
// Where a file chooser starts when it has nowhere better.
[[nodiscard]] QString documentsFolder();

}  // namespace qlm::paths
