// Listing a folder of document files. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/qlm-store/document/kind.h"

namespace qlm_store {

// The names with the kind's extension, sorted. A missing folder is empty; any other failure throws
// StoreError.
[[nodiscard]] std::vector<std::string> document_names_in(const std::filesystem::path& folder, DocKind kind);

}  // namespace qlm_store
