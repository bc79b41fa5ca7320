/*
 * Builds the application's own paths from the standard folders that Qt reports, afresh on each
 * call.
 */
#include "platform/desktop/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace qlm::paths {
namespace {

// With XDG_DATA_HOME unset, the data location gives ~/.local/share/Quillmere.
QString ownFolderIn(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location) + "/Quillmere";
}

}  // namespace

QString dataFolder() { return ownFolderIn(QStandardPaths::GenericDataLocation); }

QString libraryRoot() { return dataFolder() + "/Library"; }

QString preferencesFile() { return ownFolderIn(QStandardPaths::GenericConfigLocation) + "/preferences.json"; }

QString documentsFolder() {
  const auto documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The reported folder may not exist; then home is used.
  return QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace qlm::paths
