// The hot-folder upkeep of opening and rescanning a library. Used on the connection's thread.
// Failures throw StoreError and leave the table as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/qlm-store/hot_folders/sidecar.h"

namespace qlm_store {

// Makes the table agree with the sidecar, or writes a missing sidecar from the table. Answers the
// folders that it added or changed.
std::vector<HotFolderId> reconcile_hot_folders(const std::filesystem::path& root, Db& db);

// Watches the library's own media folder unless some hot folder is enabled. Answers its id if so.
std::optional<HotFolderId> ensure_default_hot_folder(const std::filesystem::path& root, Db& db);

}  // namespace qlm_store
