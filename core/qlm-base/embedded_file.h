// Files compiled into the program by the build (cmake/embed.cmake). They live as long as the process.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

namespace qlm_base {

struct EmbeddedFile {
  std::string_view name;   // without its folders
  std::string_view bytes;  // followed by a NUL that is not counted
};

struct EmbeddedFiles {
  std::span<const EmbeddedFile> all;

  [[nodiscard]] std::optional<std::string_view> find(std::string_view name) const {
    const auto file = std::ranges::find(all, name, &EmbeddedFile::name);
    return file == all.end() ? std::nullopt : std::optional(file->bytes);
  }
};

}  // namespace qlm_base
