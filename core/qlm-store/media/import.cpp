#include "core/qlm-store/media/import.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-store/hot_folders/hot_folders.h"
#include "core/qlm-store/media/classify.h"
#include "core/qlm-store/media/identity.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/pictures/stills.h"

namespace qlm_store::media {
namespace {

namespace fs = std::filesystem;
using qlm_base::display;

// Leaves room for the rest of a staging name within the 255 bytes that a name may have.
constexpr std::size_t staged_name_bytes = 200;

constexpr std::string_view staging_suffix = ".qlm-import";

// The leading dot keeps the hot-folder watcher off it.
std::string staging_name(const fs::path& source) {
  static std::atomic<std::uint64_t> staged = 0;
  return fmt::format(".{}.{}-{}{}", qlm_base::truncate_utf8(display(source.filename()), staged_name_bytes),
                     getpid(), staged++, staging_suffix);
}

// Whether a name in the media folder is one that `staging_name` gives: ".NAME.PID-N.qlm-import".
bool is_staging_name(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(staging_suffix)) return false;
  name.remove_suffix(staging_suffix.size());
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto take_digits = [&] {
    std::size_t count = 0;
    while (!name.empty() && is_digit(name.back())) {
      name.remove_suffix(1);
      ++count;
    }
    return count > 0;
  };
  if (!take_digits() || !name.ends_with('-')) return false;
  name.remove_suffix(1);
  if (!take_digits() || !name.ends_with('.')) return false;
  // What is left is the dot before the source's name, and that name.
  return name.size() >= 2;
}

// "loop.mp4", then "loop (2).mp4".
std::string numbered_name(const fs::path& source, std::uint64_t number) {
  if (number == 1) return display(source.filename());
  return fmt::format("{} ({}){}", display(source.stem()), number, display(source.extension()));
}

bool has_its_file(const Library& library, const MediaItem& item) {
  return item.status != MediaStatus::Missing && is_present(path_of(library, item));
}

// Gives the file at `ref.path_hint` to the row of the same content, if that row has no other.
std::optional<Catalogued> heal(const Library& library, Db& db, const MediaRef& ref,
                               std::optional<HotFolderId> folder) {
  const auto id = find(db, ref);
  if (!id) return std::nullopt;
  return in_context(fmt::format("heal media {}", *id), [&]() -> std::optional<Catalogued> {
    qlm_base::sqlite::Transaction transaction(db);
    const auto row = try_get(db, *id);
    if (!row || (row->ref.full_hash && row->ref.full_hash != ref.full_hash)) return std::nullopt;
    if (row->ref.path_hint != ref.path_hint && has_its_file(library, *row)) return std::nullopt;
    db.execute("UPDATE media SET path_hint = ?1, folder_id = ?2, status = ?3 WHERE id = ?4", ref.path_hint,
               folder, status_column(row->ref.full_hash ? MediaStatus::Ok : MediaStatus::HashPending), *id);
    transaction.commit();
    return Catalogued{*id, Catalogued::As::Healed};
  });
}

// A picture that the reader cannot decode would reach the screens as a blank: it is refused as damaged
// here, where the operator hears of it. Formats that this build reads no pixels of are let through.
void require_decodable(const fs::path& path, const Classification& is) {
  constexpr std::uint32_t trial_width = 64;
  if (is.kind != qlm_domain::MediaKind::Image || is.mime == "image/heic") return;
  (void)decode_thumbnail(path, trial_width);
}

}  // namespace

std::optional<ImportSource> ImportSource::read(const fs::path& path) {
  const FileHead head = read_head(path);
  const auto is = classify(head.bytes, path);
  if (is) require_decodable(path, *is);
  return is.transform([&](const Classification& is) {
    return ImportSource{path, {.head_hash = head.hash(), .size = head.size, .mime = std::string(is.mime)}};
  });
}

ImportPlan plan_import(const Library& library, Db& db, ImportSource source) {
  const auto found = find(db, source.ref);
  if (found && has_its_file(library, get(db, *found))) return {.source = std::move(source), .present = found};
  return {.source = std::move(source), .may_heal = found.has_value()};
}

StagedImport::Copy::~Copy() {
  if (!path.empty()) discard_file(path);
}

StagedImport::StagedImport(const Library& library, ImportPlan plan)
    : library_(library), source_(std::move(plan.source)) {
  if (!try_path_hint(library_, source_.path)) stage();
  if (plan.may_heal) source_.ref.full_hash = full_hash(file());
}

std::optional<Catalogued> StagedImport::finish(Db& db) && {
  if (!copy_.path.empty()) give_final_name();
  MediaRef& ref = source_.ref;
  ref.path_hint = path_hint(library_, file());
  const auto folder = hot_folders::folder_of(db, ref.path_hint);

  auto outcome = ref.full_hash ? heal(library_, db, ref, folder) : std::nullopt;
  if (!outcome) outcome = add(library_, db, file(), folder, ref.full_hash);
  // The watcher may have catalogued this very file first.
  if (outcome &&
      (outcome->as != Catalogued::As::Present || get(db, outcome->id).ref.path_hint == ref.path_hint)) {
    copy_.path.clear();
  }
  return outcome;
}

void StagedImport::stage() {
  if (!source_.path.has_filename()) throw StoreError::io(context(), "it names no file");
  in_context(context(), [&] {
    const fs::path folder = library_.subdirectory("media");
    qlm_base::make_directories(folder);
    copy_.path = folder / staging_name(source_.path);
    qlm_base::File copy = qlm_base::File::create(copy_.path);
    read_in_chunks(source_.path, [&](std::string_view chunk) {
      copy.write(chunk);
      return true;
    });
  });
}

void StagedImport::give_final_name() {
  in_context(context(), [&] {
    for (std::uint64_t number = 1;; ++number) {
      fs::path named = copy_.path.parent_path() / numbered_name(source_.path, number);
      if (!move_unless_taken(copy_.path, named)) continue;
      copy_.path = std::move(named);
      return;
    }
  });
}

std::string StagedImport::context() const { return "import " + display(source_.path); }

void sweep_unfinished_imports(const Library& library) {
  const fs::path folder = library.subdirectory("media");
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    if (is_staging_name(entry->path().filename().native()) && entry->is_regular_file(ignored))
      fs::remove(entry->path(), ignored);
  }
}

}  // namespace qlm_store::media
