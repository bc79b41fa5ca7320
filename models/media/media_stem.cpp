/*
 * Drops the extension and turns dashes and underscores into single spaces; ".mp4" and "--.mp4"
 * come back unchanged.
 */
#include "models/media/media_stem.h"

#include <QStringList>

namespace qlm {

QString prettifiedMediaStem(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf('.');
  QString stem = dot > 0 ? fileName.left(dot) : fileName;
  const QStringList words = stem.replace('-', ' ').replace('_', ' ').split(' ', Qt::SkipEmptyParts);
  return words.isEmpty() ? fileName : words.join(' ');
}

}  // namespace qlm
