/*
 * Asks the loader for each range of a passage and keeps the verses, the chapter's last verse and
 * the book's name, from which the title is then made. The ranges of the two structures are matched
 * by position throughout.
 */
#include "core/qlm-store/resolve/fetch_passage.h"

#include <utility>

namespace qlm_store {

using namespace qlm_domain;

FetchedPassage fetch_passage(const LibraryPassage& passage, const PassageLoader& loader) {
  FetchedPassage fetched;
  for (const VerseRange& range : passage.ranges) {
    // Added before the loader is asked, so a range without an answer still holds its place.
    FetchedRange& found = fetched.ranges.emplace_back();
    // Asking to the end of the chapter is how its length is learnt.
    auto answer = loader({passage.translation, passage.book, range.chapter, range.from_verse, chapter_end});
    if (!answer) continue;
    // For verses 1 to 3 of a chapter of 11, the answer holds 1 to 11; verses 4 to 11 are dropped
    // here and 11 is kept as the length.
    std::erase_if(answer->verses, [&](const Verse& verse) { return verse.verse > range.to_verse; });
    found = {std::move(answer->verses), answer->reference.to_verse};
    if (fetched.book_name.empty()) fetched.book_name = std::move(answer->book_name);
  }
  // No range gave a name, so the book's first verse is tried for the name alone.
  if (fetched.book_name.empty()) {
    if (auto opening = loader({passage.translation, passage.book, 1, 1, 1}))
      fetched.book_name = std::move(opening->book_name);
  }
  return fetched;
}

std::string passage_title(const LibraryPassage& passage, const FetchedPassage& fetched) {
  const auto chapter_length = [&](std::uint16_t chapter) -> std::optional<std::uint16_t> {
    for (std::size_t i = 0; i < passage.ranges.size() && i < fetched.ranges.size(); ++i) {
      const auto last_verse = fetched.ranges[i].chapter_last_verse;
      // A range without a known length is passed over, as another range of the same chapter may
      // have one.
      if (passage.ranges[i].chapter == chapter && last_verse) return last_verse;
    }
    return std::nullopt;
  };
  return passage::title(fetched.book_name, passage.ranges, chapter_length);
}

}  // namespace qlm_store
