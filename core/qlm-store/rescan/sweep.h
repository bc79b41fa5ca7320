// Bringing one kind's index table in line with the files of its folder. Used on the rescan's thread.
//
// Files are read and decoded before the write lock is taken, so that saves go on meanwhile. What was
// learnt then may be stale by the time the lock is held, so each file is looked at once more under it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-base/files.h"
#include "core/qlm-store/document/kind.h"
#include "core/qlm-store/index/db.h"
#include "core/qlm-store/rescan/report.h"

namespace qlm_store::rescan {

struct Found {
  std::string name;
  qlm_base::FileInfo info;
};

// The kind's files, by name. One that cannot be examined or named is added to `corrupt` instead.
// Throws StoreError when the folder exists and cannot be listed.
[[nodiscard]] std::vector<Found> walk(const std::filesystem::path& root, DocKind kind, std::vector<CorruptFile>& corrupt);

// Writes all of the kind's changes or none, and adds them to `report`. `next_file` is called before
// each file, and cancels by answering false. Answers the ids whose rows changed, or nothing when it
// was cancelled. Throws StoreError when the index fails.
[[nodiscard]] std::optional<std::vector<std::uint64_t>> sweep_kind(const std::filesystem::path& root, Db& db, DocKind kind,
                                                                   const std::vector<Found>& files, RescanReport& report,
                                                                   const std::function<bool()>& next_file);

}  // namespace qlm_store::rescan
