// What the watcher writes into the catalogue. A hint stands for a file or for all that lies in a
// folder. Used on the connection's thread. Failures throw StoreError and change nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-store/hot_folders/sidecar.h"

namespace qlm_store::hot_folders {

struct PlacedRow {
  qlm_domain::MediaId id;
  std::string hint;
};

// Those that are not marked missing.
[[nodiscard]] std::vector<PlacedRow> present_rows_under(Db& db, std::string_view hint);
[[nodiscard]] bool is_still_missing(Db& db, const PlacedRow& row);

// Each answers the rows that it changed.
std::vector<qlm_domain::MediaId> mark_renamed_rows(Db& db, std::string_view from, std::string_view to, HotFolderId folder);
std::vector<PlacedRow> mark_removed_by_hint(Db& db, std::string_view hint);
std::vector<qlm_domain::MediaId> mark_folder_missing(Db& db, HotFolderId folder);

}  // namespace qlm_store::hot_folders
