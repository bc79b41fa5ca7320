#include "core/qlm-domain/scripture/passage.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "core/qlm-base/saturating.h"

namespace qlm_domain {
namespace passage {
namespace {

void check_chapter(std::uint16_t chapter) {
  if (!qlm_base::is_within(chapter, 1, max_chapter))
    throw PassageError(fmt::format("chapter {} is out of range", chapter));
}

void check_verse(std::uint16_t verse) {
  if (!qlm_base::is_within(verse, 1, max_verse))
    throw PassageError(fmt::format("verse {} is out of range", verse));
}

void check_range(const VerseRange& range) {
  check_chapter(range.chapter);
  check_verse(range.from_verse);
  if (range.to_verse != chapter_end) check_verse(range.to_verse);
  if (range.to_verse < range.from_verse) {
    throw PassageError(fmt::format("verses {}:{}-{} end before they start", range.chapter, range.from_verse,
                                   range.to_verse));
  }
}

void check_same_translation(std::string_view first, std::string_view other) {
  if (first != other) {
    throw PassageError(
        fmt::format("a passage holds one translation, and this names {} and {}", first, other));
  }
}

std::vector<VerseRange> normalised_ranges_of(std::span<const ScriptureRef> references) {
  std::vector<VerseRange> ranges;
  for (const ScriptureRef& one : references) ranges.push_back({one.chapter, one.from_verse, one.to_verse});
  return normalise_ranges(std::move(ranges));
}

// The verse last walked, and whether it is known to close its chapter.
struct Previous {
  VerseAt at;
  bool ends_chapter = false;

  bool leads_to(VerseAt next) const {
    if (next.chapter == at.chapter) return next.verse == at.verse + 1;
    return ends_chapter && next.chapter == at.chapter + 1 && next.verse == 1;
  }
};

VerseStart start_of(VerseAt verse, const std::optional<Previous>& previous, std::span<const VerseAt> joins) {
  if (!previous) return VerseStart::First;
  if (!previous->leads_to(verse)) return VerseStart::AfterGap;
  return std::ranges::binary_search(joins, verse) ? VerseStart::Joined : VerseStart::Adjacent;
}

}  // namespace

void check_book(std::uint32_t book) {
  if (!qlm_base::is_within(book, 1, max_book)) {
    throw PassageError(fmt::format("there is no book {}: books are numbered 1 to {}", book, max_book));
  }
}

BookAndTranslation book_and_translation(std::span<const ScriptureRef> references) {
  if (references.empty()) throw PassageError("no reference");
  const ScriptureRef& first = references.front();
  for (const ScriptureRef& other : references.subspan(1)) {
    if (other.book != first.book) {
      throw PassageError(
          fmt::format("a passage holds one book, and this names books {} and {}", first.book, other.book));
    }
    check_same_translation(first.translation, other.translation);
  }
  check_book(first.book);
  return {first.book, first.translation};
}

BookRanges ranges_of(std::span<const ScriptureRef> references, std::string_view translation) {
  const BookAndTranslation named = book_and_translation(references);
  check_same_translation(translation, named.translation);
  return {named.book, normalised_ranges_of(references)};
}

std::vector<VerseRange> normalise_ranges(std::vector<VerseRange> ranges) {
  std::ranges::for_each(ranges, check_range);
  std::ranges::sort(ranges);
  std::vector<VerseRange> merged;
  for (const VerseRange& range : ranges) {
    if (!merged.empty() && merged.back().chapter == range.chapter &&
        range.from_verse <= merged.back().to_verse + 1) {
      merged.back().to_verse = std::max(merged.back().to_verse, range.to_verse);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

std::vector<VerseAt> normalise_joins(std::vector<VerseAt> joins) {
  for (const VerseAt& join : joins) {
    check_chapter(join.chapter);
    check_verse(join.verse);
  }
  std::ranges::sort(joins);
  joins.erase(std::ranges::unique(joins).begin(), joins.end());
  return joins;
}

std::vector<VerseRange> close_chapter_ends(std::vector<VerseRange> ranges,
                                           const ChapterLength& chapter_length) {
  for (VerseRange& range : ranges) {
    const auto last = chapter_length(range.chapter);
    if (last && qlm_base::is_within(*last, range.from_verse, range.to_verse)) range.to_verse = chapter_end;
  }
  return normalise_ranges(std::move(ranges));
}

std::vector<WalkedVerse> walk(const LibraryPassage& passage, std::span<const FetchedRange> fetched) {
  std::vector<WalkedVerse> walked;
  std::optional<Previous> previous;
  for (const FetchedRange& range : fetched) {
    for (const Verse& verse : range.verses) {
      const VerseAt at{verse.chapter, verse.verse};
      walked.push_back({verse.text, at.chapter, at.verse, start_of(at, previous, passage.joins)});
      previous = Previous{at, range.chapter_last_verse && at.verse >= *range.chapter_last_verse};
    }
  }
  return walked;
}

std::vector<VerseAt> invalid_joins(const LibraryPassage& passage, std::span<const VerseAt> joins,
                                   std::span<const FetchedRange> fetched) {
  LibraryPassage trial = passage;
  trial.joins.assign(joins.begin(), joins.end());
  std::vector<VerseAt> invalid = trial.joins;
  std::ranges::sort(trial.joins);
  for (const WalkedVerse& verse : walk(trial, fetched)) {
    if (verse.start == VerseStart::Joined) std::erase(invalid, VerseAt{verse.chapter, verse.verse});
  }
  return invalid;
}

std::vector<PassageSlide> derive_passage_slides(const LibraryPassage& passage,
                                                std::span<const WalkedVerse> verses,
                                                std::string_view reference, const ResolvedTheme& theme) {
  std::vector<PassageSlide> slides;
  for (auto first = verses.begin(); first != verses.end();) {
    const auto end = std::find_if(first + 1, verses.end(),
                                  [](const WalkedVerse& next) { return next.start != VerseStart::Joined; });
    std::vector<Verse> shown;
    for (const WalkedVerse& verse : std::span(first, end))
      shown.push_back({verse.text, verse.chapter, verse.verse});
    auto [slide, label] = verse_slide(passage.translation, passage.book, shown, reference, theme);
    slides.push_back({std::move(slide), std::move(label), {first, end}});
    first = end;
  }
  return slides;
}

}  // namespace passage

LibraryPassage LibraryPassage::from_references(PassageId id, std::span<const ScriptureRef> references) {
  auto [book, translation] = passage::book_and_translation(references);
  return {.id = id,
          .translation = std::move(translation),
          .book = book,
          .ranges = passage::normalised_ranges_of(references)};
}

std::string LibraryPassage::range_key() const { return passage::range_key(ranges); }

}  // namespace qlm_domain
