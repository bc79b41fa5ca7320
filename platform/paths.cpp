/*
 * Works out where data, cache, preferences and documents live, from the desktop's standard
 * locations; it only builds paths and creates no folder.
 */
#include "platform/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace qlm::paths {
namespace {

QString ownFolderIn(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location) + "/Quillmere";
}

}  // namespace

QString dataFolder() { return ownFolderIn(QStandardPaths::GenericDataLocation); }

QString libraryRoot() { return dataFolder() + "/Library"; }

QString cacheFolder() { return ownFolderIn(QStandardPaths::GenericCacheLocation); }

QString preferencesFile() { return ownFolderIn(QStandardPaths::GenericConfigLocation) + "/preferences.json"; }

QString documentsFolder() {
  const auto documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

QString abbreviated(const QString& path) {
  const auto home = QDir::homePath();
  // The added slash keeps a neighbour out: with the home "/home/me", "/home/me/Music" becomes
  // "~/Music" while "/home/me2" stays as it is.
  return path == home || path.startsWith(home + '/') ? '~' + path.mid(home.size()) : path;
}

}  // namespace qlm::paths
