/*
 * Converts between the engine's messages and the values that the deck shows. verseRuns() and
 * scriptureRef() lead from picked verses to references, and verseRows() leads from an answered
 * passage to rows. The remaining functions compare rows with references or write titles and
 * captions.
 */
#include "models/scripture/scripture_values.h"

#include <algorithm>

#include "platform/strings.h"

namespace qlm {

QString VerseRun::text() const {
  return first == last ? QString::number(first) : qformat("{}-{}", first, last);
}

std::vector<VerseRun> verseRuns(std::vector<std::uint32_t> verses) {
  std::ranges::sort(verses);
  std::vector<VerseRun> runs;
  for (const std::uint32_t verse : verses) {
    // Sorting keeps this unsigned difference from wrapping, and a repeat gives 0. So 9, 4, 3, 4, 5
    // becomes 3-5 and 9.
    if (runs.empty() || verse - runs.back().last > 1) runs.push_back({verse, verse});
    runs.back().last = verse;
  }
  return runs;
}

pb::ScriptureRef scriptureRef(const QString& translation, std::uint32_t book, std::uint32_t chapter,
                              VerseRun verses) {
  pb::ScriptureRef reference;
  reference.set_translation(utf8(translation));
  reference.set_book(book);
  reference.set_chapter(chapter);
  reference.set_from_verse(verses.first);
  reference.set_to_verse(verses.last);
  return reference;
}

QString resolvedTitle(const pb::ScriptureRef& reference, const QString& bookName) {
  const QString chapter = joinNonEmpty({bookName, QString::number(reference.chapter())}, " ");
  const VerseRun verses{reference.from_verse(), reference.to_verse()};
  // The verses are dropped just for the exact pair of 1 and chapterEnd; a run of 1 to 36 is still
  // written out.
  return verses == wholeChapter ? chapter : chapter + ':' + verses.text();
}

QString withCode(const QString& title, const QString& translation) {
  return joinNonEmpty({title, translation.toUpper()}, " ");
}

QString ScriptureVerseRow::reference() const { return qformat("{}:{}", chapterTitle(), verse); }

QString ScriptureVerseRow::chapterTitle() const {
  return joinNonEmpty({bookName, QString::number(chapter)}, " ");
}

bool ScriptureVerseRow::isInChapterOf(const pb::ScriptureRef& reference) const {
  return book == reference.book() && chapter == reference.chapter();
}

bool ScriptureVerseRow::isNamedBy(const pb::ScriptureRef& reference) const {
  // A reference without verses stands for its whole chapter.
  const std::uint32_t last = std::max(reference.from_verse(), reference.to_verse());
  // With from 16 and to 0, last is 16 and one verse matches. With both 0, last is 0 and the upper
  // bound falls away.
  return isInChapterOf(reference) && verse >= reference.from_verse() && (last == 0 || verse <= last);
}

pb::ScriptureRef ScriptureVerseRow::in(const QString& translation) const {
  return scriptureRef(translation, book, chapter, {verse, verse});
}

VerseRows verseRows(const pb::GetPassageResponse& passage, std::uint32_t book) {
  const QString bookName = qs(passage.book_name());
  VerseRows rows;
  rows.reserve(passage.verses_size());
  for (const auto& verse : passage.verses()) {
    // The size before the push is the row's position, from 0. isInPlan stays false here.
    rows.push_back(
        {static_cast<int>(rows.size()), bookName, book, verse.chapter(), verse.verse(), qs(verse.text())});
  }
  return rows;
}

QString ScriptureSearchRow::caption() const {
  return qformat("{} {}:{}", bookName, reference.chapter(), reference.from_verse());
}

QString ScriptureSearchRow::id() const {
  // Verse 16 of chapter 3 in book 43 gives "43:3:16". The translation is left out, so the same
  // verse has the same id in each.
  return qformat("{}:{}:{}", reference.book(), reference.chapter(), reference.from_verse());
}

QString WordSearch::caption() const {
  if (!isSearching()) return {};
  if (hits.empty()) return qformat("No verses match “{}”.", query);
  // Fewer hits than matches means that the engine's cap cut the list, so both numbers are named.
  if (hits.size() < total) return qformat("Showing {} of {} for “{}”.", hits.size(), total, query);
  return qformat("{} for “{}”.", counted(std::ssize(hits), "verse"), query);
}

}  // namespace qlm
