// Points a row whose file went missing at the same file in another place under the root. Proving
// that may read a whole video, so it is a step of its own and needs no connection. Any thread;
// failures throw StoreError and change nothing.
#pragma once

#include <filesystem>
#include <string>

#include "core/qlm-store/media/catalogue.h"

namespace qlm_store::media {

struct ProvenRelink {
  // The row as it was when the file was compared with it.
  MediaItem row;
  std::string new_path_hint;
};

// WrongState unless the row is missing, and IdentityMismatch for another file.
[[nodiscard]] ProvenRelink prove_relink(const Library& library, MediaItem row, const std::filesystem::path& file);
// Answers the new status: HashPending asks for a full hash. Busy when the row has changed since.
MediaStatus relink(Db& db, const ProvenRelink& proven);

}  // namespace qlm_store::media
