/*
 * Keeps the settings as one JSON object in memory, read at construction and written back whole
 * after a change.
 */
#include "platform/desktop/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "platform/log.h"

namespace qlm {

Preferences::Preferences(QString file) : file_(std::move(file)) {
  if (QFile source(file_); source.open(QIODevice::ReadOnly)) {
    // Text that does not parse gives an empty object, which the next save writes over the file.
    values_ = QJsonDocument::fromJson(source.readAll()).object();
  }
}

std::optional<QString> Preferences::string(const QString& key) const {
  const auto stored = value(key);
  return stored.isString() ? std::optional(stored.toString()) : std::nullopt;
}

std::optional<double> Preferences::number(const QString& key) const {
  const auto stored = value(key);
  return stored.isDouble() ? std::optional(stored.toDouble()) : std::nullopt;
}

std::optional<bool> Preferences::flag(const QString& key) const {
  const auto stored = value(key);
  return stored.isBool() ? std::optional(stored.toBool()) : std::nullopt;
}

void Preferences::set(const QString& key, const QJsonValue& value) {
  // An absent key reads as Undefined, so removing one ends here.
  if (values_.value(key) == value) return;
  // Inserting Undefined erases the key, which is how remove() works.
  values_.insert(key, value);
  if (!file_.isEmpty()) save_.schedule();
}

void Preferences::write() const {
  QDir().mkpath(QFileInfo(file_).absolutePath());
  QSaveFile file(file_);
  // QSaveFile replaces the old file only on commit, so a failed write leaves it whole.
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(values_).toJson()) < 0 || !file.commit()) {
    logWarning("the preferences could not be written to {}: {}", file_, file.errorString());
  }
}

}  // namespace qlm
