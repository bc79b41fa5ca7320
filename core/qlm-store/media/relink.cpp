/*
 * Splits the work between a comparison that needs no database and one conditional UPDATE. The row
 * copied into ProvenRelink carries the status, hashes and size that were checked, and the UPDATE
 * applies only while the database still holds the same values.
 */
#include "core/qlm-store/media/relink.h"

#include <fmt/format.h>

#include "core/qlm-store/media/identity.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_store::media {

ProvenRelink prove_relink(const Library& library, MediaItem row, const std::filesystem::path& file) {
  if (row.status != MediaStatus::Missing) {
    throw StoreError::wrong_state(fmt::format("media {} is not missing (status is {})", row.id,
                                              row.status == MediaStatus::Ok ? "Ok" : "HashPending"));
  }
  // The head is compared first, so the whole file is read only when its head matches and the row
  // has a full hash to compare with.
  if (!read_head(file).matches(row.ref) || (row.ref.full_hash && row.ref.full_hash != full_hash(file))) {
    throw StoreError::identity_mismatch(fmt::format("media {} is not the file at {}", row.id, qlm_base::display(file)));
  }
  return {std::move(row), path_hint(library, file)};
}

MediaStatus relink(Db& db, const ProvenRelink& proven) {
  const MediaItem& row = proven.row;
  const MediaStatus status = row.ref.full_hash ? MediaStatus::Ok : MediaStatus::HashPending;
  const auto changed = in_context(fmt::format("relink media {}", row.id), [&] {
    // IS matches NULL with NULL, where = would not, so a row without a full hash can be relinked
    // too.
    return db.execute(
        "UPDATE media SET path_hint = ?1, status = ?2"
        " WHERE id = ?3 AND status = ?4 AND head_hash = ?5 AND size = ?6 AND full_hash IS ?7",
        proven.new_path_hint, status_column(status), row.id, status_column(MediaStatus::Missing),
        blob(row.ref.head_hash), row.ref.size, blob(row.ref.full_hash));
  });
  if (changed == 0) throw StoreError::busy(fmt::format("media {} changed under the relink; nothing was written", row.id));
  return status;
}

}  // namespace qlm_store::media
