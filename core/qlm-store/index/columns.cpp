/*
 * Works out what the index stores about each kind of document: a heading, the columns peculiar to
 * the kind and, for songs, the text to search. layout_of names the columns and the index_values
 * overloads fill them. The two are matched by position alone, so a column that is added or moved
 * in one has to change in the other as well.
 */
#include "core/qlm-store/index/columns.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>

#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/scripture/passage.h"
#include "core/qlm-store/error.h"

namespace qlm_store {
namespace {

constexpr std::string_view search_separator = ", ";

SongText search_text_of(const pb::Song& song) {
  // The views point into the song's own strings, which outlive them here.
  std::vector<std::string_view> lines;
  for (const pb::LyricSection& section : song.sections()) {
    lines.insert(lines.end(), section.lines().begin(), section.lines().end());
  }
  // Blank lines are skipped for the first line but kept in the lyrics. A song with nothing but
  // blank lines gets an empty first line.
  const auto first = std::ranges::find_if_not(lines, qlm_base::is_blank);
  return {.title = song.title(),
          .authors = join_for_search(song.authors()),
          .first_line = std::string(first == lines.end() ? "" : qlm_base::trim(*first)),
          .lyrics = qlm_base::join(lines, "\n"),
          .tags = join_for_search(song.tags())};
}

std::string kind_name_of(const pb::Theme& theme) {
  switch (theme.kind()) {
    case pb::THEME_KIND_PRESENTATION: return "presentation";
    case pb::THEME_KIND_STAGE: return "stage";
    // A kind without a name here stops the indexing instead of being stored under a wrong one.
    default:
      throw StoreError::corrupt(fmt::format("a theme's kind is {}, which is not one this build can index",
                                            static_cast<int>(theme.kind())));
  }
}

// Unchecked: a passage that would not convert is still listed, so that it can be found and deleted.
std::string range_key_of(const pb::Passage& passage) {
  // A number too large for 16 bits becomes 65535. Plain narrowing would turn chapter 65537 into
  // chapter 1.
  const auto narrow = [](std::uint32_t number) { return qlm_base::saturating_cast<std::uint16_t>(number); };
  std::vector<qlm_domain::VerseRange> ranges;
  for (const pb::VerseRange& range : passage.ranges()) {
    ranges.push_back({narrow(range.chapter()), narrow(range.from_verse()), narrow(range.to_verse())});
  }
  return qlm_domain::passage::range_key(ranges);
}

// Zero stands both for a passage without ranges and for a start that makes no valid key, so either
// still has a place in the order by book and first_verse.
std::int64_t first_verse_of(const pb::Passage& passage) {
  if (passage.ranges().empty()) return 0;
  const pb::VerseRange& first = passage.ranges(0);
  const auto key = qlm_domain::VerseKey::make(passage.book(), first.chapter(), first.from_verse());
  return key ? key->value() : 0;
}

}  // namespace

const IndexLayout& layout_of(DocKind kind) {
  // Built on the first call and kept, so the references handed out stay valid. Each ordering ends
  // with the path, which settles ties between documents of the same name.
  static const std::map<DocKind, IndexLayout> layouts{
      {DocKind::Song, {"title", {"authors", "ccli", "key"}, "title, path"}},
      {DocKind::Show, {"title", {"slide_count"}, "title, path"}},
      {DocKind::Playlist, {"name", {"service_date"}, "service_date DESC, name, path"}},
      {DocKind::Theme, {"name", {"kind"}, "name, path"}},
      {DocKind::Passage,
       {"reference", {"translation", "book", "first_verse"}, "book, first_verse, reference, translation, path"}},
      {DocKind::Transition, {"name", {}, "name, path"}},
  };
  // Throws for a kind that has no entry above, so a new DocKind needs one.
  return layouts.at(kind);
}

IndexValues index_values(const pb::Song& song) {
  const std::vector<std::string> authors(song.authors().begin(), song.authors().end());
  // Empty text is stored as no value, not as an empty string.
  const SqlValue ccli = song.ccli().empty() ? SqlValue(std::nullopt) : SqlValue(song.ccli());
  return {song.title(), {qlm_base::to_json_text(qlm_base::write_json(authors)), ccli, song.key()}, search_text_of(song)};
}

IndexValues index_values(const pb::Show& show) { return {show.title(), {show.slides_size()}}; }

IndexValues index_values(const pb::Playlist& playlist) {
  const std::int64_t date = playlist.service_date();
  // Zero is what protobuf gives for a date that was not set. SQLite sorts NULL below any number,
  // so under service_date DESC these playlists come last.
  return {playlist.name(), {date == 0 ? SqlValue(std::nullopt) : SqlValue(date)}};
}

IndexValues index_values(const pb::Theme& theme) { return {theme.name(), {kind_name_of(theme)}}; }

IndexValues index_values(const pb::Passage& passage) {
  return {range_key_of(passage), {passage.translation(), passage.book(), first_verse_of(passage)}};
}

IndexValues index_values(const pb::SavedTransition& transition) { return {transition.name()}; }

std::string join_for_search(const google::protobuf::RepeatedPtrField<std::string>& values) {
  std::vector<std::string_view> members;
  for (const std::string& value : values) {
    // Members that are blank once trimmed are dropped, so " Ann ", "" and "Bo" give "Ann, Bo".
    if (const auto member = qlm_base::trim(value); !member.empty()) members.push_back(member);
  }
  return qlm_base::join(members, search_separator);
}

std::vector<std::string> split_search_tags(std::string_view line) {
  // An empty line is what join_for_search makes of an empty list, so it turns back into no tags.
  if (line.empty()) return {};
  const auto members = qlm_base::split(line, search_separator);
  return {members.begin(), members.end()};
}

}  // namespace qlm_store
