// The operations in which every change to a document is expressed. Plain values: any thread.
#pragma once

#include "core/qlm-store/edit/path.h"
#include "core/qlm-store/edit/value.h"

namespace qlm_store::edit {

// What a property's path starts from: the document, a slide of a show, or an element of that slide.
struct PropertyTarget {
  std::optional<std::uint32_t> slide_index;
  std::optional<std::uint32_t> element_index;
  bool operator==(const PropertyTarget&) const = default;
};

struct SetProperty {
  static constexpr std::string_view name = "SetProperty";
  PropertyTarget target;
  Path path;
  Value value;
};

// Without a slide, the document's own theme. A null theme clears the override.
struct SetTheme {
  static constexpr std::string_view name = "SetTheme";
  std::optional<std::uint32_t> slide_index;
  ThemeId theme;
};

// Shows.

struct InsertElement {
  static constexpr std::string_view name = "InsertElement";
  std::uint32_t slide_index = 0;
  // At or past the end appends.
  std::uint32_t element_index = 0;
  Element element;
};

struct RemoveElement {
  static constexpr std::string_view name = "RemoveElement";
  std::uint32_t slide_index = 0;
  std::uint32_t element_index = 0;
};

// Every move takes the thing out and puts it back so that it stands at `to_index`.
struct MoveElement {
  static constexpr std::string_view name = "MoveElement";
  std::uint32_t slide_index = 0;
  std::uint32_t from_index = 0;
  std::uint32_t to_index = 0;
};

struct InsertSlide {
  static constexpr std::string_view name = "InsertSlide";
  std::uint32_t slide_index = 0;
  Slide slide;
};

struct RemoveSlide {
  static constexpr std::string_view name = "RemoveSlide";
  std::uint32_t slide_index = 0;
};

struct MoveSlide {
  static constexpr std::string_view name = "MoveSlide";
  std::uint32_t from_index = 0;
  std::uint32_t to_index = 0;
};

// The range is in UTF-16 code units of the element's words.
struct StyleText {
  static constexpr std::string_view name = "StyleText";
  std::uint32_t slide_index = 0;
  std::uint32_t element_index = 0;
  std::uint32_t start = 0;
  std::uint32_t len = 0;
  inline_runs::Change change;
};

struct SetBlockLines {
  static constexpr std::string_view name = "SetBlockLines";
  std::uint32_t slide_index = 0;
  std::vector<BlockLine> block_lines;
};

// Songs. Pinned slides follow their sections through every one of these.

struct SetSectionLines {
  static constexpr std::string_view name = "SetSectionLines";
  std::uint32_t section_index = 0;
  std::vector<std::string> lines;
};

// The section joins every arrangement, after the section before it.
struct InsertSection {
  static constexpr std::string_view name = "InsertSection";
  std::uint32_t section_index = 0;
  LyricSection section;
};

struct RemoveSection {
  static constexpr std::string_view name = "RemoveSection";
  std::uint32_t section_index = 0;
};

struct MoveSection {
  static constexpr std::string_view name = "MoveSection";
  std::uint32_t from_index = 0;
  std::uint32_t to_index = 0;
};

struct SetSections {
  static constexpr std::string_view name = "SetSections";
  std::vector<LyricSection> sections;
  std::vector<Arrangement> arrangements;
  // Only an inverse has these. It puts back what the song really held, so it is not checked.
  std::optional<std::vector<SlideOverride>> restored_overrides;
};

// With `by_position`, the arrangement's entries are positions among the sections and not ids.
struct SetArrangement {
  static constexpr std::string_view name = "SetArrangement";
  std::uint32_t arrangement_index = 0;
  Arrangement arrangement;
  bool by_position = false;
};

// Neither this nor RemoveArrangement adjusts the song's default arrangement.
struct InsertArrangement {
  static constexpr std::string_view name = "InsertArrangement";
  std::uint32_t arrangement_index = 0;
  Arrangement arrangement;
  bool by_position = false;
};

struct RemoveArrangement {
  static constexpr std::string_view name = "RemoveArrangement";
  std::uint32_t arrangement_index = 0;
};

// Playlists and passages.

struct SetPlaylistItems {
  static constexpr std::string_view name = "SetPlaylistItems";
  std::vector<PlaylistItem> items;
};

struct SetPassageRange {
  static constexpr std::string_view name = "SetPassageRange";
  std::uint8_t book = 0;
  std::vector<VerseRange> ranges;
  std::vector<VerseAt> joins;
};

struct SetPassageJoins {
  static constexpr std::string_view name = "SetPassageJoins";
  std::vector<VerseAt> joins;
};

using EditOp = std::variant<InsertElement, RemoveElement, MoveElement, SetProperty, InsertSlide, RemoveSlide,
                            MoveSlide, SetSectionLines, InsertSection, RemoveSection, MoveSection,
                            SetSections, SetArrangement, SetTheme, SetPlaylistItems, InsertArrangement,
                            RemoveArrangement, SetPassageRange, SetPassageJoins, StyleText, SetBlockLines>;
using EditOps = std::vector<EditOp>;

// For paths written in the program. One that does not parse throws PathError.
inline SetProperty set_on_document(std::string_view path, Value value) {
  return {{}, Path::parse(path), std::move(value)};
}
inline SetProperty set_on_slide(std::uint32_t slide, std::string_view path, Value value) {
  return {{slide}, Path::parse(path), std::move(value)};
}
inline SetProperty set_on_element(std::uint32_t slide, std::uint32_t element, std::string_view path,
                                  Value value) {
  return {{slide, element}, Path::parse(path), std::move(value)};
}

}  // namespace qlm_store::edit
