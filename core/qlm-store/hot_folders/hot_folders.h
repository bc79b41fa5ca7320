// The registered hot folders. Each change is written to the table and the sidecar together. Used on
// the connection's thread. Failures throw StoreError and change neither.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-store/hot_folders/sidecar.h"
#include "core/qlm-store/library/library.h"

namespace qlm_store::hot_folders {

// Creates the folder if need be, and answers its hint as it is stored: "./a//b/" becomes "a/b".
[[nodiscard]] std::string normalize_hint(const Library& library, std::string_view requested);
// A hint that was registered before keeps its id.
HotFolderId upsert_row(const Library& library, Db& db, std::string_view hint, bool recursive);
// Keeps the row. Answers it as it was, or nothing when there is none.
std::optional<HotFolder> disable(const Library& library, Db& db, HotFolderId id);
// The enabled ones.
[[nodiscard]] std::vector<HotFolder> list(Db& db);

// The deepest of `folders` that takes in the file at `hint`.
[[nodiscard]] std::optional<HotFolderId> folder_of(std::span<const HotFolder> folders, std::string_view hint);
[[nodiscard]] std::optional<HotFolderId> folder_of(Db& db, std::string_view hint);

}  // namespace qlm_store::hot_folders
