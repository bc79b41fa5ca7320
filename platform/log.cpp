#include "platform/log.h"

#include <QLoggingCategory>

namespace qlm {

void writeLog(LogLevel level, std::string_view message) {
  // Qt's default handler puts the category in front: "Quillmere: ...".
  static const QLoggingCategory category("Quillmere");
  switch (level) {
    case LogLevel::info: qCInfo(category).noquote() << qs(message); break;
    case LogLevel::warning: qCWarning(category).noquote() << qs(message); break;
    case LogLevel::error: qCCritical(category).noquote() << qs(message); break;
  }
}

}  // namespace qlm
