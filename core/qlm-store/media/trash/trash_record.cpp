/*
 * Stores what a catalogue row needs for its return as a JSON file in the item's trash folder, and
 * reads it back. Writing flattens a TrashRecord into Record, whose plain strings and numbers
 * mirror the catalogue's columns, and replaces the file in one step. Reading parses the text into
 * Record, refuses paths that could lead elsewhere, and only then rebuilds the typed values. The
 * item's id is not in the JSON, so whoever reads must supply it.
 */
#include "core/qlm-store/media/trash/trash_record.h"

#include <fmt/format.h>

#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_store::media {
namespace {

struct Record {
  qlm_base::Digest head_hash{};
  std::optional<qlm_base::Digest> full_hash;
  std::uint64_t size = 0;
  std::string path_hint;
  // Signed, as the column holds it.
  std::optional<std::int64_t> folder_id;
  std::string mime;
  std::string kind;
  std::uint64_t duration_ns = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::string> thumb_path;
  std::string status;
  std::string title;
  std::int64_t added_at = 0;
  std::vector<std::string> tags;
  std::optional<std::string> file;
};

}  // namespace
}  // namespace qlm_store::media

// A template can be specialized only from a namespace that encloses it, so the library's
// namespaces are closed above and opened again below. A new member of Record needs an entry here
// as well as a place in both flattened and typed.
template <>
struct qlm_base::JsonRecord<qlm_store::media::Record> {
  using Record = qlm_store::media::Record;

  static constexpr std::string_view name = "Record";
  static constexpr std::tuple fields{
      required("head_hash", &Record::head_hash),   nullable("full_hash", &Record::full_hash),
      required("size", &Record::size),             required("path_hint", &Record::path_hint),
      nullable("folder_id", &Record::folder_id),   required("mime", &Record::mime),
      required("kind", &Record::kind),             required("duration_ns", &Record::duration_ns),
      required("width", &Record::width),           required("height", &Record::height),
      nullable("thumb_path", &Record::thumb_path), required("status", &Record::status),
      required("title", &Record::title),           required("added_at", &Record::added_at),
      required("tags", &Record::tags),             nullable("file", &Record::file)};
};

namespace qlm_store::media {
namespace {

constexpr std::string_view record_name = "record.json";

// Kind and status go out as their column texts. The folder id is cast to signed here and back in
// typed, so even an id above the signed range survives the round trip.
Record flattened(const TrashRecord& record) {
  const MediaItem& item = record.row.item;
  return {.head_hash = item.ref.head_hash,
          .full_hash = item.ref.full_hash,
          .size = item.ref.size,
          .path_hint = item.ref.path_hint,
          .folder_id = record.folder.transform([](HotFolderId id) { return static_cast<std::int64_t>(id.value); }),
          .mime = item.ref.mime,
          .kind = std::string(kind_column(item.kind)),
          .duration_ns = item.duration_ns,
          .width = item.dimensions.width,
          .height = item.dimensions.height,
          .thumb_path = item.thumbnail_path,
          .status = std::string(status_column(item.status)),
          .title = item.title,
          .added_at = record.row.added_at,
          .tags = record.tags,
          .file = record.file};
}

TrashRecord typed(MediaId id, const Record& record) {
  const MediaItem item{.id = id,
                       .ref = {record.head_hash, record.full_hash, record.size, record.path_hint, record.mime},
                       .kind = kind_from_column(record.kind),
                       .duration_ns = record.duration_ns,
                       .dimensions = {record.width, record.height},
                       .thumbnail_path = record.thumb_path,
                       .status = status_from_column(record.status),
                       .title = record.title};
  const auto folder = record.folder_id.transform([](std::int64_t raw) { return HotFolderId(static_cast<std::uint64_t>(raw)); });
  return {{item, record.added_at}, folder, record.tags, record.file};
}

// Hands a fault back as text, which read_trash_record turns into a Corrupt error naming the file.
std::expected<Record, std::string> parse_record(std::string_view text) {
  auto record = qlm_base::parse_json_as<Record>(text);
  if (!record) return record;
  // The hint is wrapped in an optional so that all three paths share one type in the list. An
  // absent thumbnail or file is simply skipped.
  for (const auto& path : {std::optional(record->path_hint), record->thumb_path, record->file}) {
    if (path && refuse_hint(*path)) return std::unexpected(qlm_base::quote(*path) + " is not a plain relative path");
  }
  return record;
}

}  // namespace

// "clip.mp4" keeps its name, while "Record.JSON" becomes "file", since it could overwrite the
// record beside it. A name that is empty or not UTF-8 also becomes "file", because the name is
// itself stored as a JSON string.
std::string trashed_file_name(const std::filesystem::path& file) {
  const std::string name = file.filename();
  // Without case, because some file systems have none.
  const bool usable = !name.empty() && qlm_base::is_valid_utf8(name) && !qlm_base::equals_ignoring_ascii_case(name, record_name);
  return usable ? name : "file";
}

void write_trash_record(const std::filesystem::path& folder, const TrashRecord& record) {
  const auto path = folder / record_name;
  in_context("write " + qlm_base::display(path), [&] {
    qlm_base::write_atomic(path, qlm_base::to_pretty_json_text(qlm_base::write_json(flattened(record))));
  });
}

// Only a missing record answers nothing. One that is there but does not parse, or holds a refused
// path, throws instead.
std::optional<TrashRecord> read_trash_record(const std::filesystem::path& folder, MediaId id) {
  const auto path = folder / record_name;
  const auto text = in_context("read " + qlm_base::display(path), [&] { return qlm_base::read_file_if_present(path); });
  if (!text) return std::nullopt;
  const auto record = parse_record(*text);
  if (!record) throw StoreError::corrupt(fmt::format("{}: {}", qlm_base::display(path), record.error()));
  return typed(id, *record);
}

}  // namespace qlm_store::media
