// The six kinds of document, and where each is kept. Constants and pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qlm_store {

// Numbered as a document file's header stores them.
enum class DocKind : std::uint32_t { Song = 1, Show, Playlist, Theme, Passage, Transition };

inline constexpr std::array all_doc_kinds{DocKind::Song,  DocKind::Show,    DocKind::Playlist,
                                          DocKind::Theme, DocKind::Passage, DocKind::Transition};

// What a library change is about.
enum class LibraryKind { Song, Show, Playlist, Theme, Media, Template, HotFolder, Passage, Transition };

struct DocKindInfo {
  std::string_view name;       // "Song"
  std::string_view noun;       // "song"
  std::string_view folder;     // "songs": the folder under the root, and the index table
  std::string_view extension;  // "qlmsong"
  LibraryKind library_kind;
};

[[nodiscard]] const DocKindInfo& info_of(DocKind kind);
// The kind of document whose changes are of this kind; none for media, templates and hot folders.
[[nodiscard]] std::optional<DocKind> doc_kind_of(LibraryKind kind);
[[nodiscard]] std::optional<DocKind> doc_kind_from_u32(std::uint32_t number);

// "songs/00000000000004d2.qlmsong": where a document lies below the library root, or below its trash.
[[nodiscard]] std::string relative_path(DocKind kind, std::uint64_t id);
// Whether a file's name has a stem and this kind's extension.
[[nodiscard]] bool has_extension_of(DocKind kind, std::string_view file_name);
// The id that a file is named for; nothing unless the name is exactly as `relative_path` spells it.
[[nodiscard]] std::optional<std::uint64_t> id_of_file_name(DocKind kind, std::string_view file_name);

}  // namespace qlm_store
