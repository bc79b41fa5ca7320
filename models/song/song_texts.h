// Small helpers for the texts that a song is made of. Pure; any thread.
#pragma once

#include <QString>
#include <QStringList>

#include "core/qlm-proto/messages.h"
#include "platform/strings.h"

namespace qlm {

using WireStrings = google::protobuf::RepeatedPtrField<std::string>;

[[nodiscard]] inline bool isBlank(QStringView text) { return text.trimmed().isEmpty(); }

[[nodiscard]] inline QStringList stringList(const WireStrings& strings) {
  QStringList list;
  list.reserve(strings.size());
  for (const auto& string : strings) list.append(qs(string));
  return list;
}

// Whether the index names an element of the list.
[[nodiscard]] bool isIndexOf(qint64 index, const auto& list) {
  return index >= 0 && index < std::ssize(list);
}

}  // namespace qlm
