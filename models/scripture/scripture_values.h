// The verses, hits and readings that the scripture deck shows. Plain values; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// As a last verse it asks for the rest of the chapter.
inline constexpr std::uint32_t chapterEnd = 65535;

// Consecutive verses of one chapter, both ends included.
struct VerseRun {
  std::uint32_t first = 0;
  std::uint32_t last = 0;

  // "7" or "3-4".
  [[nodiscard]] QString text() const;
  bool operator==(const VerseRun&) const = default;
};

inline constexpr VerseRun wholeChapter{1, chapterEnd};

// In ascending order, with repeats merged.
[[nodiscard]] std::vector<VerseRun> verseRuns(std::vector<std::uint32_t> verses);

[[nodiscard]] pb::ScriptureRef scriptureRef(const QString& translation, std::uint32_t book,
                                            std::uint32_t chapter, VerseRun verses);
// "John 3", "John 3:16" or "John 3:16-18".
[[nodiscard]] QString resolvedTitle(const pb::ScriptureRef& reference, const QString& bookName);
// "John 3:16 KJV"; the title alone when the code is empty.
[[nodiscard]] QString withCode(const QString& title, const QString& translation);

struct ScriptureVerseRow {
  static inline const QString omittedVerse = "Not in this translation";

  // Its position on the tape.
  int index = 0;
  QString bookName;
  std::uint32_t book = 0;
  std::uint32_t chapter = 0;
  std::uint32_t verse = 0;
  QString text;
  // It lies inside the reference that was opened.
  bool isInPlan = false;

  [[nodiscard]] QString reference() const;
  [[nodiscard]] QString chapterTitle() const;
  [[nodiscard]] bool isOmitted() const { return text.trimmed().isEmpty(); }
  [[nodiscard]] bool sharesChapter(const ScriptureVerseRow& other) const {
    return book == other.book && chapter == other.chapter;
  }
  // Neither of these minds the translation.
  [[nodiscard]] bool isInChapterOf(const pb::ScriptureRef& reference) const;
  [[nodiscard]] bool isNamedBy(const pb::ScriptureRef& reference) const;
  // This verse alone.
  [[nodiscard]] pb::ScriptureRef in(const QString& translation) const;

  bool operator==(const ScriptureVerseRow&) const = default;
};

using VerseRows = std::vector<ScriptureVerseRow>;

[[nodiscard]] VerseRows verseRows(const pb::GetPassageResponse& passage, std::uint32_t book);

struct ScriptureSearchRow {
  QString bookName;
  QString text;
  // One verse, in the translation that was searched.
  pb::ScriptureRef reference;

  [[nodiscard]] QString caption() const;
  [[nodiscard]] QString id() const;
};

struct WordSearch {
  // Empty when there is no search.
  QString query;
  std::vector<ScriptureSearchRow> hits;
  // The number of matches before the engine's cap.
  std::uint32_t total = 0;

  [[nodiscard]] bool isSearching() const { return !query.isEmpty(); }
  [[nodiscard]] bool showsHits() const { return !hits.empty(); }
  // Empty when there is no search.
  [[nodiscard]] QString caption() const;
};

// A scripture item of the open playlist.
struct ScripturePassage {
  int itemIndex = 0;
  QString title;
  pb::ScriptureRef reference;
};

struct ScriptureLookup {
  pb::ScriptureRef reference;
  VerseRows verses;
};

}  // namespace qlm
