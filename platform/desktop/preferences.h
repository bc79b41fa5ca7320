// The few settings that belong to this user's desktop rather than to a library: window frame,
// column widths, motion. The composition root owns the one instance. Main thread only.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "platform/main_queue.h"

namespace qlm {

class Preferences {
 public:
  // Kept in memory only.
  Preferences() = default;
  // Kept in a JSON file; one that is missing or unreadable counts as empty.
  explicit Preferences(QString file);
  ~Preferences() { save_.flush(); }

  // Each answers nothing when the key is absent or holds another type.
  [[nodiscard]] std::optional<QString> string(const QString& key) const;
  [[nodiscard]] std::optional<double> number(const QString& key) const;
  [[nodiscard]] std::optional<bool> flag(const QString& key) const;
  [[nodiscard]] QJsonValue value(const QString& key) const { return values_.value(key); }

  // The file is rewritten once, on the next turn of the event loop.
  void set(const QString& key, const QJsonValue& value);
  void remove(const QString& key) { set(key, QJsonValue::Undefined); }

 private:
  void write() const;

  QString file_;
  QJsonObject values_;
  MainQueueCoalescer save_{[this] { write(); }};
};

}  // namespace qlm
