// The log of the shell and the renderer: standard error, which a desktop session keeps in its
// journal. Any thread. Patterns are those of {fmt}.
#pragma once

#include <string_view>

#include "platform/strings.h"

namespace qlm {

enum class LogLevel { info, warning, error };

void writeLog(LogLevel level, std::string_view message);

template <class... Args>
void logInfo(fmt::format_string<Args...> pattern, Args&&... args) {
  writeLog(LogLevel::info, fmt::format(pattern, std::forward<Args>(args)...));
}

template <class... Args>
void logWarning(fmt::format_string<Args...> pattern, Args&&... args) {
  writeLog(LogLevel::warning, fmt::format(pattern, std::forward<Args>(args)...));
}

template <class... Args>
void logError(fmt::format_string<Args...> pattern, Args&&... args) {
  writeLog(LogLevel::error, fmt::format(pattern, std::forward<Args>(args)...));
}

}  // namespace qlm
