// "hot-folders.json" in the library root: the list of watched folders that travels with the library.
// The file is the source, ids included, and the table `hot_folders` is its index. Used on the
// connection's thread. Failures throw StoreError.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/id.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store {

struct HotFolderTag {
  static constexpr std::string_view name = "HotFolderId";
};
using HotFolderId = qlm_base::Id<HotFolderTag>;

struct HotFolder {
  HotFolderId id;
  // The folder's path relative to the library root.
  std::string hint;
  bool recursive = true;
  bool enabled = true;

  bool operator==(const HotFolder&) const = default;
};

// Why a hint could not name a place under the library root; nothing when it can.
[[nodiscard]] std::optional<std::string_view> refuse_hint(std::string_view hint);

namespace sidecar {

[[nodiscard]] std::vector<HotFolder> read_table(Db& db);
// Nothing when the library has no sidecar. One bad row refuses the whole file.
[[nodiscard]] std::optional<std::vector<HotFolder>> read_file(const std::filesystem::path& root);
// Rewrites the file from the table. Call it inside the transaction that changed the table, so that
// the table never holds a change that the file lacks.
void write_from_table(const std::filesystem::path& root, Db& db);

}  // namespace sidecar
}  // namespace qlm_store
