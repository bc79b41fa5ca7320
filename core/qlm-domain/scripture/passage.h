// A library passage: ranges of verses from one book in one translation. Nothing here reads a
// Bible; callers pass in the verses and chapter lengths. Pure: any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/scripture/scripture.h"

namespace qlm_domain {

// Thrown by whatever builds or normalises a passage; what() is the sentence for the operator.
class PassageError : public qlm_base::Error {
 public:
  explicit PassageError(const std::string& sentence)
      : Error(qlm_base::ErrorKind::invalid_argument, sentence) {}
};

// Both ends are included; `to_verse` may be `chapter_end`.
struct VerseRange {
  std::uint16_t chapter = 0;
  std::uint16_t from_verse = 0;
  std::uint16_t to_verse = 0;

  auto operator<=>(const VerseRange&) const = default;
};

struct VerseAt {
  std::uint16_t chapter = 0;
  std::uint16_t verse = 0;

  auto operator<=>(const VerseAt&) const = default;
};

struct LibraryPassage {
  PassageId id;
  std::string translation;
  std::uint8_t book = 1;
  // Sorted, and none overlaps or touches another.
  std::vector<VerseRange> ranges;
  // Sorted: the verses that continue the slide above instead of starting their own.
  std::vector<VerseAt> joins;

  static LibraryPassage from_references(PassageId id, std::span<const ScriptureRef> references);
  std::string range_key() const;

  bool operator==(const LibraryPassage&) const = default;
};

// What the translation holds of one range.
struct FetchedRange {
  std::vector<Verse> verses;
  std::optional<std::uint16_t> chapter_last_verse;
};

enum class VerseStart : std::uint8_t { First, AfterGap, Adjacent, Joined };

struct WalkedVerse {
  std::string text;
  std::uint16_t chapter = 0;
  std::uint16_t verse = 0;
  VerseStart start = VerseStart::First;

  bool operator==(const WalkedVerse&) const = default;
};

struct PassageSlide {
  Slide slide;
  // "26", "26–27" or "8:39–9:1".
  std::string verses_label;
  std::vector<WalkedVerse> verses;
};

// The number of a chapter's last verse, when the translation knows it.
using ChapterLength = std::function<std::optional<std::uint16_t>(std::uint16_t chapter)>;

namespace passage {

struct BookAndTranslation {
  std::uint8_t book = 0;
  std::string translation;
};

struct BookRanges {
  std::uint8_t book = 0;
  std::vector<VerseRange> ranges;
};

// These six throw PassageError.
void check_book(std::uint32_t book);
BookAndTranslation book_and_translation(std::span<const ScriptureRef> references);
BookRanges ranges_of(std::span<const ScriptureRef> references, std::string_view translation);
std::vector<VerseRange> normalise_ranges(std::vector<VerseRange> ranges);
std::vector<VerseAt> normalise_joins(std::vector<VerseAt> joins);
// Rewrites each range that reaches its chapter's last verse as open-ended.
std::vector<VerseRange> close_chapter_ends(std::vector<VerseRange> ranges,
                                           const ChapterLength& chapter_length);

// "3:16-18,4:1-e": how the index and the recent readings tell passages apart.
std::string range_key(std::span<const VerseRange> ranges);
std::optional<std::vector<VerseRange>> parse_range_key(std::string_view key);

// "John 3:16–18, 20–22".
std::string title(std::string_view book_name, std::span<const VerseRange> ranges,
                  const ChapterLength& chapter_length);

// `fetched` holds one entry for each of the passage's ranges.
std::vector<WalkedVerse> walk(const LibraryPassage& passage, std::span<const FetchedRange> fetched);
// Those of `joins` that would change nothing: on a first verse, after a gap, or on no verse at all.
std::vector<VerseAt> invalid_joins(const LibraryPassage& passage, std::span<const VerseAt> joins,
                                   std::span<const FetchedRange> fetched);
std::vector<PassageSlide> derive_passage_slides(const LibraryPassage& passage,
                                                std::span<const WalkedVerse> verses,
                                                std::string_view reference, const ResolvedTheme& theme);

}  // namespace passage
}  // namespace qlm_domain
