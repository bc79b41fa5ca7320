/*
 * Converts paths between the file system's byte encoding and `QString`, and builds small pieces of
 * display text.
 */
#include "platform/strings.h"

#include <QFile>

namespace qlm {

QString fromPath(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

std::filesystem::path toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString counted(qint64 count, const QString& singular, const QString& plural) {
  if (count == 1) return "1 " + singular;
  return QString::number(count) + ' ' + (plural.isEmpty() ? singular + 's' : plural);
}

QString joinNonEmpty(QStringList parts, const QString& separator) {
  // Qt compares null and empty strings as equal, so this drops both kinds.
  parts.removeAll(QString());
  return parts.join(separator);
}

}  // namespace qlm
