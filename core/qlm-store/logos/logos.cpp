/*
 * Keeps each logo in two places: a row in the logos table and a copy of its bytes in the logos
 * folder. A chosen file goes through prepare, which reads, checks and hashes it without the index,
 * and then to store, where the hash decides between a new row and the one that already has these
 * bytes. seed_builtin does the same with the embedded cover. Storing, seeding and drawing also put
 * back a copy that has vanished, where the bytes are at hand.
 */
#include "core/qlm-store/logos/logos.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/image/decode.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-store/media/classify.h"
#include "embedded/logo_cover.h"

namespace qlm_store {
namespace {

using qlm_base::sqlite::Blob;
using qlm_base::sqlite::Transaction;
using qlm_domain::LogoId;
using qlm_domain::MediaKind;

constexpr std::string_view builtin_name = "Quillmere";

std::string_view builtin_cover() { return *qlm_embedded::logo_cover().find("cover.png"); }

// item_from_row reads these columns by number, so a change to their order must be made in both.
std::string select_logos(std::string_view rest) {
  return fmt::format("SELECT id, name, file, size, width, height, builtin FROM logos {}", rest);
}

// SQLite integers are signed and 64 bits wide, so 0, -1 or 4294967296 could come back; each is
// reported as corruption instead of being narrowed to a wrong side.
std::uint32_t side_at(const Row& row, int column, std::string_view name) {
  const auto side = row.get<std::int64_t>(column);
  if (side < 1 || !std::in_range<std::uint32_t>(side)) {
    throw StoreError::corrupt(fmt::format("logos.{} is {}", name, side));
  }
  return static_cast<std::uint32_t>(side);
}

LogoItem item_from_row(const Row& row) {
  return {.id = id_at<LogoId>(row, 0),
          .name = row.text(1),
          .file = row.text(2),
          .size = static_cast<std::uint64_t>(std::max<std::int64_t>(row.get<std::int64_t>(3), 0)),
          .dimensions = {side_at(row, 4, "width"), side_at(row, 5, "height")},
          .builtin = row.get<bool>(6)};
}

// image/png gives png and image/webp gives webp; image/jpeg is the exception, and a type outside
// image/ falls back to img.
std::string_view extension_for(std::string_view mime) {
  constexpr std::string_view family = "image/";
  if (mime == "image/jpeg") return "jpg";
  return mime.starts_with(family) ? mime.substr(family.size()) : "img";
}

std::string read_source(const std::filesystem::path& source) {
  try {
    return qlm_base::read_file(source);
  } catch (const qlm_base::FileError& failure) {
    if (failure.is_not_found()) throw StoreError::not_found("the file " + qlm_base::display(source));
    throw StoreError::file("read " + qlm_base::display(source), failure);
  }
}

std::unexpected<LogoRefusal> refuse(std::string reason) {
  return std::unexpected(LogoRefusal{std::move(reason)});
}

}  // namespace

std::expected<LogoImport, LogoRefusal> Logos::prepare(const std::filesystem::path& source) {
  std::string bytes = read_source(source);
  const auto found = media::classify(bytes, source);
  if (!found) return refuse("it is not an image this build can read");
  if (found->kind != MediaKind::Image) {
    return refuse(fmt::format("it is {} and a logo must be an image",
                              found->kind == MediaKind::Video ? "Video" : "Audio"));
  }
  // classify looks at the first bytes or just the extension, so a picture that is cut short passes
  // it and is found out here, by decoding.
  try {
    const qlm_base::ImageSize size = qlm_base::decode_image(bytes).size;
    const qlm_base::Digest hash = qlm_base::blake3(bytes);
    // The bytes are moved away here, so the size and the hash must be taken first. The mime text
    // lies in classify's constant tables and outlives the import.
    return LogoImport{
        qlm_base::display(source.filename()), std::move(bytes), found->mime, hash, {size.width, size.height}};
  } catch (const qlm_base::ImageError& failure) {
    return refuse(fmt::format("it does not decode as an image: {}", failure.what()));
  }
}

LogoItem Logos::store(const LogoImport& logo) {
  constexpr std::string_view context = "import a logo";
  return in_context(context, [&] {
    Transaction transaction(db_);
    const auto stored = find_by_hash(logo.hash);
    // add_and_commit commits by itself, so this path must not reach the commit below.
    if (!stored) return add_and_commit(transaction, logo, false, context);
    mark_used(stored->id);
    restore_copy(*stored, logo.bytes);
    transaction.commit();
    return *stored;
  });
}

// The row takes one more than the highest used_seq: with 0, 1 and 2 in the table it gets 3. An
// unknown id changes no row, which the count reveals.
void Logos::mark_used(LogoId id) {
  const auto changed = in_context(fmt::format("mark logo {} used", id), [&] {
    return db_.execute(
        "UPDATE logos SET used_seq = (SELECT COALESCE(MAX(used_seq), 0) + 1 FROM logos) WHERE id = ?", id);
  });
  if (changed == 0) throw StoreError::not_found(fmt::format("logo {}", id));
}

std::optional<LogoItem> Logos::find(LogoId id) const {
  return in_context(fmt::format("read logo {}", id),
                    [&] { return db_.query(select_logos("WHERE id = ?"), id).first(item_from_row); });
}

LogoItem Logos::get(LogoId id) const {
  auto logo = find(id);
  if (!logo) throw StoreError::not_found(fmt::format("logo {}", id));
  return std::move(*logo);
}

std::optional<LogoItem> Logos::builtin() const {
  return in_context("read the built-in logo",
                    [&] { return db_.query(select_logos("WHERE builtin = 1")).first(item_from_row); });
}

std::vector<LogoItem> Logos::list() const {
  return in_context("list logos", [&] {
    // builtin sorts as 0 or 1, so the cover stays last however high its used_seq is.
    return db_.query(select_logos("ORDER BY builtin, used_seq DESC, id")).all(item_from_row);
  });
}

LogoItem Logos::seed_builtin() {
  constexpr std::string_view context = "seed the built-in logo";
  const std::string_view cover = builtin_cover();
  const qlm_base::Digest hash = qlm_base::blake3(cover);
  return in_context(context, [&] {
    Transaction transaction(db_);
    const auto stored = find_by_hash(hash);
    // The old flag is cleared before another row gets it, so two rows never carry it at once.
    if (!stored || !stored->builtin) db_.execute("UPDATE logos SET builtin = 0 WHERE builtin = 1");
    if (!stored) {
      const qlm_base::ImageSize size = qlm_base::measure_image(cover);
      const LogoImport logo{
          std::string(builtin_name), std::string(cover), "image/png", hash, {size.width, size.height}};
      return add_and_commit(transaction, logo, true, context);
    }
    // The operator may have imported these very bytes; that row is promoted and renamed, not
    // doubled.
    if (!stored->builtin)
      db_.execute("UPDATE logos SET builtin = 1, name = ? WHERE id = ?", builtin_name, stored->id);
    restore_copy(*stored, cover);
    transaction.commit();
    // stored was read before the UPDATE and may hold the old name and flag.
    return get(stored->id);
  });
}

// The row holds no bytes, so a lost copy of the chosen logo cannot be rebuilt here. The cover's
// bytes are embedded, so its copy is rewritten, although the method is const. Empty when there is
// no built-in row either.
std::optional<LogoItem> Logos::drawn_logo(LogoId chosen) const {
  if (auto logo = find(chosen); logo && has_copy(*logo)) return logo;
  auto cover = builtin();
  if (cover) restore_copy(*cover, builtin_cover());
  return cover;
}

std::optional<LogoItem> Logos::find_by_hash(const qlm_base::Digest& hash) const {
  return db_.query(select_logos("WHERE full_hash = ?"), Blob{qlm_base::as_bytes(hash)}).first(item_from_row);
}

bool Logos::has_copy(const LogoItem& logo) const {
  std::error_code unreadable;
  return std::filesystem::is_regular_file(path_of(logo), unreadable);
}

void Logos::restore_copy(const LogoItem& logo, std::string_view bytes) const {
  if (has_copy(logo)) return;
  with_files([&] {
    qlm_base::make_directories(folder_);
    qlm_base::write_atomic(path_of(logo), bytes);
  });
}

// The copy is written first, so no committed row is ever without one.
LogoItem Logos::add_and_commit(Transaction& transaction, const LogoImport& logo, bool builtin,
                               std::string_view context) {
  const LogoId id{mint_nonzero(context)};
  LogoItem item{id,
                logo.name,
                fmt::format("{}.{}", id, extension_for(logo.mime)),
                logo.bytes.size(),
                logo.dimensions,
                builtin};
  restore_copy(item, logo.bytes);
  // Armed once the copy exists: if the insert, mark_used or the commit throws, the file goes again
  // instead of staying behind without a row.
  qlm_base::ScopeGuard discard_copy([&] {
    std::error_code ignored;
    std::filesystem::remove(path_of(item), ignored);
  });
  db_.execute(
      "INSERT INTO logos (id, name, file, full_hash, size, width, height, used_seq, added_at, builtin) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
      id, item.name, item.file, Blob{qlm_base::as_bytes(logo.hash)}, item.size, item.dimensions.width,
      item.dimensions.height, qlm_base::unix_seconds(), builtin);
  // The row was inserted with used_seq 0 and moves to the top here, in the same transaction; the
  // cover stays at 0.
  if (!builtin) mark_used(id);
  transaction.commit();
  discard_copy.dismiss();
  return item;
}

}  // namespace qlm_store
