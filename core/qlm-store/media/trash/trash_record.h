// "record.json" in a trashed item's folder: all that is needed to bring the item back. Any thread;
// failures throw StoreError.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-store/media/catalogue.h"

namespace qlm_store::media {

struct TrashRecord {
  ListedMedia row;
  std::optional<HotFolderId> folder;
  std::vector<std::string> tags;
  // The name of the item's file beside the record, if it was moved there.
  std::optional<std::string> file;
};

// The name that a file takes beside its record.
[[nodiscard]] std::string trashed_file_name(const std::filesystem::path& file);

void write_trash_record(const std::filesystem::path& folder, const TrashRecord& record);
// Nothing when there is none. A record travels with the library, so one whose paths could lead out
// of their folders is Corrupt.
[[nodiscard]] std::optional<TrashRecord> read_trash_record(const std::filesystem::path& folder, MediaId id);

}  // namespace qlm_store::media
