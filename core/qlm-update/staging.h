// A downloaded release's place in the staging folder, and the check that the file there is still
// the one its listing describes. Any thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-update/listing.h"

namespace qlm_update {

// The staged files: staging_dir/VERSION/NAME while complete, NAME.part while downloading.
// NAME is the last segment of the release's address when that is a safe file name, else
// "Quillmere-" and the version.
[[nodiscard]] std::string file_name(const Release& release);
[[nodiscard]] std::filesystem::path staged_path(const std::filesystem::path& staging_dir,
                                                const Release& release);
// Removes staging_dir/VERSION and everything in it; every error is ignored.
void remove_version(const std::filesystem::path& staging_dir, std::string_view version);
// Whether the file still has the release's size and SHA-256; else why not. Reads in pieces, and
// stops early, saying "cancelled", once `cancel` is set.
[[nodiscard]] std::optional<std::string> verify_file(const std::filesystem::path& path,
                                                     const Release& release,
                                                     const std::atomic<bool>* cancel = nullptr);

}  // namespace qlm_update
