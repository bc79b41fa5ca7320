// What the index keeps of each kind of document, so that lists and searches open no file.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "core/qlm-store/document/kind.h"

namespace qlm_store {

// The columns of a kind's table between its id and its file's path, and the order it is listed in.
struct IndexLayout {
  std::string_view name_column;
  std::vector<std::string_view> extra_columns;
  std::string_view list_order;
};

[[nodiscard]] const IndexLayout& layout_of(DocKind kind);

using SqlValue = std::variant<std::nullopt_t, std::int64_t, std::string>;

// The text that a song is searched by.
struct SongText {
  std::string title;
  std::string authors;
  std::string first_line;
  std::string lyrics;
  std::string tags;
};

struct IndexValues {
  std::string name;
  // One for each of the layout's extra columns.
  std::vector<SqlValue> extras;
  std::optional<SongText> text;
};

[[nodiscard]] IndexValues index_values(const pb::Song& song);
[[nodiscard]] IndexValues index_values(const pb::Show& show);
[[nodiscard]] IndexValues index_values(const pb::Playlist& playlist);
// Throws StoreError for a theme of a kind that this build does not know.
[[nodiscard]] IndexValues index_values(const pb::Theme& theme);
[[nodiscard]] IndexValues index_values(const pb::Passage& passage);
[[nodiscard]] IndexValues index_values(const pb::SavedTransition& transition);

// A list as one searchable line: trimmed, blanks dropped, joined with ", ". Nobody types that comma
// into a search field, so no match spans two members.
[[nodiscard]] std::string join_for_search(const google::protobuf::RepeatedPtrField<std::string>& values);
[[nodiscard]] std::vector<std::string> split_search_tags(std::string_view line);

}  // namespace qlm_store
