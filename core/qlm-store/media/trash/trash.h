// Trashed media. An item leaves the catalogue altogether, and waits in a folder of its own under
// "trash/media" with a record of its row and, if the file was the library's, the file. Any thread;
// failures throw StoreError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/qlm-store/index/docs.h"
#include "core/qlm-store/media/catalogue.h"

namespace qlm_store::media {

struct TrashedMedia {
  MediaId id;
  // The title, or else the file's name.
  std::string name;
  MediaKind kind = MediaKind::Image;

  bool operator==(const TrashedMedia&) const = default;
};

// False when the catalogue has no such row.
bool trash(const Library& library, Db& db, MediaId id);
// Brings it back under the same id. Occupied when the id, the content or the file's old place is taken.
RestoreOutcome restore(const Library& library, Db& db, MediaId id);

// Also when its record cannot be read.
[[nodiscard]] bool is_trashed(const Library& library, MediaId id);
// By id. An item whose record cannot be read is left out.
[[nodiscard]] std::vector<TrashedMedia> trashed(const Library& library);
// False when it is not in the trash.
bool delete_trashed(const Library& library, MediaId id);
// Answers how many items went.
std::uint64_t empty_trash(const Library& library);

// A trashing that stopped before its row went leaves the item in both places, and its file only in
// the trash, where emptying the trash would take it. Puts such items back, and answers them.
std::vector<MediaId> put_back_unfinished_trashing(const Library& library, Db& db);

}  // namespace qlm_store::media
