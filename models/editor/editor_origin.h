// Where the document in the editor was opened from, for the line under its title. A plain value.
#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "models/library/library_kind.h"

namespace qlm {

struct EditorOrigin {
  struct Playlist {
    QString name;
    std::optional<int> item;
    bool operator==(const Playlist&) const = default;
  };
  // The view sets `strong` apart.
  struct Parts {
    QString lead;
    QString strong;
    QString trail;
  };

  std::variant<LibraryKind, Playlist> place;

  [[nodiscard]] Parts parts() const;
  [[nodiscard]] QString text() const;
  bool operator==(const EditorOrigin&) const = default;
};

}  // namespace qlm
