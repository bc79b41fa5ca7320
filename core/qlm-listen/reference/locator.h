// What follows a book name: chapter, verse and range, read from the atoms and held to the book's
// chapters and one translation's verse counts; and the candidate reference each reading makes,
// written in its canonical form and confirmed by the reference parser. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/qlm-listen/reference/lexicon.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/reference/books.h"

namespace qlm_listen::reference {

struct Locator {
  // The first atom after it.
  std::size_t end = 0;
  std::optional<std::uint16_t> verse;
  // The end chapter of a chapter range or of "3:16 to 4:2"; the chapter itself for "3:16 to 18".
  std::optional<std::uint16_t> range_first;
  std::optional<std::uint16_t> range_verse;
  std::uint16_t chapter = 0;
  // The verse was stated outright, not inferred.
  bool explicit_verse = false;
  // A guess: scores 80.
  bool uncertain = false;
  // Weak (two numbers joined by a comma): scores 50, and is a low-confidence detection.
  bool low = false;
};

struct RefCandidate {
  // The canonical text, "John 3:16-18": the reference's identity for cool-downs and narrowing.
  std::string text;
  std::optional<std::uint16_t> verse;
  // A range end whose first number differs from the chapter.
  bool ranged = false;
  std::uint16_t range_first = 0;
  std::optional<std::uint16_t> range_verse;
  std::uint16_t chapter = 0;
  std::uint8_t book = 0;
  // 100, 80 or 50.
  std::uint8_t score = 0;

  [[nodiscard]] bool is_chapter_only() const { return !verse && !ranged; }
  bool operator==(const RefCandidate&) const = default;
};

// How the scanner matched the book name.
enum class MatchKind : std::uint8_t {
  // An alias of 3 or more characters.
  exact,
  // An alias of fewer.
  exact_short,
  fuzzy,
};

struct NameMatch {
  MatchKind kind = MatchKind::exact;
  // The word "i" before a John.
  bool i_john = false;
  // Trustworthy as a book name: not ambiguous, or cued by "turn to", "chapter" and the like.
  bool cued = false;
};

struct LocatorReading {
  // One, or two when a run of digits split two ways. Never empty.
  std::vector<RefCandidate> candidates;
  bool low_confidence = false;
  std::size_t end = 0;
};

using ChapterVerse = std::pair<std::uint16_t, std::uint16_t>;

// Reads chapter, verse and range from `start`. `mode` is 2 for an exact, cued name, 1 for an
// exact one, 0 otherwise; it decides only whether "three, sixteen" is read as 3:16.
[[nodiscard]] std::optional<Locator> locator(std::span<const Atom> atoms,
                                             const qlm_search::VerseCounts& counts, std::size_t start,
                                             std::uint16_t chapters, std::uint8_t book,
                                             std::optional<ChapterVerse> preset, int mode);
// What the scanner calls after a matched name, `start` being the first atom after it.
[[nodiscard]] std::optional<LocatorReading> read_locator(std::span<const Atom> atoms,
                                                         const qlm_search::VerseCounts& counts,
                                                         const qlm_search::books::Book& book,
                                                         std::size_t start, NameMatch match);
// Nothing when the parser refuses the text, or reads it as another book.
[[nodiscard]] std::optional<RefCandidate> candidate(std::string_view translation,
                                                    const qlm_search::books::Book& book,
                                                    const Locator& locator, std::uint8_t score);
struct SpokenVerse {
  std::uint16_t value = 0;
  std::size_t next = 0;
};
// "one six" is 16; otherwise one number from 1 to 65535.
[[nodiscard]] std::optional<SpokenVerse> spoken_verse(std::span<const Atom> atoms, std::size_t at);

}  // namespace qlm_listen::reference
