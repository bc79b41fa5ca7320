// How a theme picker names the theme that a document falls back on. Pure; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <ranges>

namespace qlm::ThemeRowText {

inline const QString defaultSuffix = " · library default";
inline const QString unnamedDefault = "Library default";

[[nodiscard]] inline QString libraryDefault(const QString& name) {
  return name.isEmpty() ? unnamedDefault : name + defaultSuffix;
}

// The theme that a document would have without its `own`, given those of its cascade, earliest first.
[[nodiscard]] std::optional<std::uint64_t> defaultTheme(const std::ranges::sized_range auto& contributing,
                                                        std::uint64_t own) {
  if (std::ranges::ssize(contributing) <= (own == 0 ? 0 : 1)) return std::nullopt;
  return *std::ranges::begin(contributing);
}

}  // namespace qlm::ThemeRowText
