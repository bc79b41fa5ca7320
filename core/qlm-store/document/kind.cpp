/*
 * Maps document kinds to their names, folders, extensions and library kinds, and maps file names
 * to ids and back. One constant table feeds the lookups, so a kind's row must sit at its number
 * minus one. Paths are built and file names are checked through the same `file_name_of`, which
 * keeps the two in step.
 */
#include "core/qlm-store/document/kind.h"

#include <fmt/core.h>

#include <utility>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"

namespace qlm_store {
namespace {

// In the order of the kinds' numbers.
constexpr std::array<DocKindInfo, all_doc_kinds.size()> kinds{{
    {"Song", "song", "songs", "qlmsong", LibraryKind::Song},
    {"Show", "show", "shows", "qlmshow", LibraryKind::Show},
    {"Playlist", "playlist", "playlists", "qlmlist", LibraryKind::Playlist},
    {"Theme", "theme", "themes", "qlmtheme", LibraryKind::Theme},
    {"Passage", "passage", "passages", "qlmpassage", LibraryKind::Passage},
    {"Transition", "transition", "transitions", "qlmtransition", LibraryKind::Transition},
}};

std::string file_name_of(DocKind kind, std::uint64_t id) {
  return fmt::format("{}.{}", qlm_base::to_hex16(id), info_of(kind).extension);
}

}  // namespace

// Song is 1 and reads row 0; Transition is 6 and reads row 5. A value outside the enum makes `at`
// throw.
const DocKindInfo& info_of(DocKind kind) { return kinds.at(std::to_underlying(kind) - 1); }

std::optional<DocKind> doc_kind_of(LibraryKind kind) {
  for (const DocKind each : all_doc_kinds) {
    if (info_of(each).library_kind == kind) return each;
  }
  return std::nullopt;
}

std::optional<DocKind> doc_kind_from_u32(std::uint32_t number) {
  for (const DocKind kind : all_doc_kinds) {
    if (std::to_underlying(kind) == number) return kind;
  }
  return std::nullopt;
}

std::string relative_path(DocKind kind, std::uint64_t id) {
  return fmt::format("{}/{}", info_of(kind).folder, file_name_of(kind, id));
}

bool has_extension_of(DocKind kind, std::string_view file_name) {
  // The last dot counts, and it may not come first: "a.b.qlmsong" passes, ".qlmsong" does not.
  const auto dot = file_name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && file_name.substr(dot + 1) == info_of(kind).extension;
}

std::optional<std::uint64_t> id_of_file_name(DocKind kind, std::string_view file_name) {
  const auto id = qlm_base::parse_integer<std::uint64_t>(file_name.substr(0, file_name.find('.')), 16);
  // Spelling the id again refuses other forms of the same number: "4d2.qlmsong" parses as 1234,
  // but its name would be "00000000000004d2.qlmsong".
  if (!id || *id == 0 || file_name != file_name_of(kind, *id)) return std::nullopt;
  return id;
}

}  // namespace qlm_store
