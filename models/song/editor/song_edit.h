// One undoable change of a song, on its way to the engine. Plain values.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct SongEdit {
  std::vector<pb::EditOp> ops;
  QString label;
  // Edits that follow each other closely under one key undo together. Empty for a step of its own.
  QString coalesceKey;
  // Makes the same change to the editor's copy, once the engine has accepted it.
  std::function<void(pb::Song&)> change;
};

[[nodiscard]] pb::EditOp setPropertyOp(const QString& path, const QString& value);
[[nodiscard]] pb::EditOp setPropertyOp(const QString& path, std::uint32_t value);
[[nodiscard]] pb::EditOp setPropertyOp(const QString& path, const QStringList& value);

}  // namespace qlm
