/*
 * Builds library rows from two kinds of answer, the listing and the search, and words the texts
 * shown for a row or for an empty list. Both kinds pass through one template, which fills the
 * plain fields and leaves the title and the untitled flag to retitled, so the two stay in step.
 * The card line and the tooltip then share out the authors and the words between them.
 */
#include "models/library/library_row.h"

#include "models/library/library_card_text.h"
#include "models/live/outline/nodes.h"
#include "platform/strings.h"

namespace qlm {
namespace {

QStringList textsOf(const google::protobuf::RepeatedPtrField<std::string>& strings) {
  QStringList texts;
  for (const std::string& text : strings) texts << qs(text);
  return texts;
}

template <class Listed>
LibraryRow rowOf(const Listed& listed, const QString& authors, const std::string& words) {
  const LibraryRow row{.song = listed.song(),
                       .subtitle = words.empty() ? authors : qs(words),
                       .authors = authors,
                       .tags = textsOf(listed.tags()),
                       .lastUsedAt = listed.last_used_at(),
                       .key = qs(listed.key())};
  return row.retitled(qs(listed.title()));
}

// The subtitle falls back to the authors when there are no words, so equality with the authors is
// read as "no words".
QString wordsOf(const LibraryRow& row) { return row.subtitle == row.authors ? QString() : row.subtitle; }

}  // namespace

QString songDisplayTitle(const QString& title) {
  return LibraryCardText::isBlank(title) ? ServiceListItemNode::untitledSong : title;
}

LibraryRow LibraryRow::from(const pb::ListSongsResponse::SongSummary& summary) {
  return rowOf(summary, textsOf(summary.authors()).join(", "), summary.first_line());
}

LibraryRow LibraryRow::from(const pb::SearchSongsResponse::SongHit& hit) {
  return rowOf(hit, qs(hit.authors_joined()), hit.snippet());
}

// Needs the title as stored, blank included: given the display text of an untitled song, it would
// clear the flag.
LibraryRow LibraryRow::retitled(const QString& storedTitle) const {
  LibraryRow row = *this;
  row.title = songDisplayTitle(storedTitle);
  row.isUntitled = LibraryCardText::isBlank(storedTitle);
  return row;
}

QString LibraryRow::cardLine() const {
  if (!isUntitled) return authors.isEmpty() ? LibraryCardText::noAuthor : authors;
  const QString words = wordsOf(*this);
  return words.isEmpty() ? LibraryCardText::noWords : words;
}

// Complements cardLine: a titled card shows the authors, so the words go here, and an untitled one
// the reverse.
QString LibraryRow::tooltip() const {
  return joinNonEmpty(
      {isUntitled ? authors : wordsOf(*this), tags.join(" · "), LibraryCardText::lastUsedText(lastUsedAt)}, "\n");
}

QString LibraryPlaceholder::message() const {
  switch (kind) {
    case Kind::rows: return {};
    case Kind::emptyLibrary: return "No songs in this library yet.";
    case Kind::noResults: return LibraryCardText::noSongMatches(query);
  }
  std::unreachable();
}

std::optional<QString> LibraryPlaceholder::newSongTitle() const {
  if (kind != Kind::noResults || LibraryCardText::isBlank(query)) return std::nullopt;
  return query.trimmed();
}

}  // namespace qlm
