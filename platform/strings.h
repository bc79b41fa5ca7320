// Between the engine's UTF-8 and the shell's `QString`. Any thread.
#pragma once

#include <fmt/format.h>

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <string_view>

namespace qlm {

[[nodiscard]] inline QString qs(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

[[nodiscard]] inline std::string utf8(const QString& text) { return text.toStdString(); }

// `qformat("{} of {}", index, title)`; a `QString` is a valid argument.
template <class... Args>
[[nodiscard]] QString qformat(fmt::format_string<Args...> pattern, Args&&... args) {
  return qs(fmt::format(pattern, std::forward<Args>(args)...));
}

[[nodiscard]] QString fromPath(const std::filesystem::path& path);
[[nodiscard]] std::filesystem::path toPath(const QString& path);

// "1 song", "3 songs". The plural defaults to the singular with an s.
[[nodiscard]] QString counted(qint64 count, const QString& singular, const QString& plural = {});

// Joins the parts that are not empty.
[[nodiscard]] QString joinNonEmpty(QStringList parts, const QString& separator = " · ");

}  // namespace qlm

template <>
struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
  auto format(const QString& text, format_context& context) const {
    return formatter<std::string_view>::format(text.toStdString(), context);
  }
};
