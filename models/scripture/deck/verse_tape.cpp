/*
 * Joins up to three chapters into one list of verses, keeping each chapter as a segment with links
 * to its neighbours. reset starts with one chapter, chapterBeyond names the next to fetch at
 * either end, and splice adds it; publish then rebuilds the flat list from the segments.
 */
#include "models/scripture/deck/verse_tape.h"

#include "platform/strings.h"

namespace qlm {

VerseTape::Segment::Segment(const pb::GetPassageResponse& chapter, std::uint32_t book)
    : rows(verseRows(chapter, book)) {
  if (chapter.has_previous_chapter()) previous = chapter.previous_chapter();
  if (chapter.has_next_chapter()) next = chapter.next_chapter();
}

const ScriptureVerseRow* VerseTape::at(int index) const {
  return index >= 0 && index < size() ? &verses()[index] : nullptr;
}

std::optional<pb::ScriptureRef> VerseTape::chapterBeyond(TapeEnd end) const {
  if (segments_.empty()) return std::nullopt;
  const auto& link = end == TapeEnd::front ? segments_.front().previous : segments_.back().next;
  if (!link) return std::nullopt;
  return scriptureRef(qs(link->translation()), link->book(), link->chapter(), wholeChapter);
}

void VerseTape::reset(const pb::GetPassageResponse& chapter, const pb::ScriptureRef& opened) {
  segments_.clear();
  for (auto& row : segments_.emplace_back(chapter, opened.book()).rows) row.isInPlan = row.isNamedBy(opened);
  publish();
}

void VerseTape::clear() {
  segments_.clear();
  publish();
}

int VerseTape::splice(TapeEnd end, const pb::GetPassageResponse& chapter, std::uint32_t book) {
  std::ptrdiff_t shift = 0;
  if (end == TapeEnd::front) {
    // Dropping the last chapter moves no earlier row, so only the rows added in front count.
    if (isFull()) segments_.pop_back();
    shift = std::ssize(segments_.emplace_front(chapter, book).rows);
  } else {
    if (isFull()) {
      // Measured before the chapter goes: if it had 36 rows, the answer is -36, and the rows added
      // at the back do not alter it.
      shift = -std::ssize(segments_.front().rows);
      segments_.pop_front();
    }
    segments_.emplace_back(chapter, book);
  }
  publish();
  return static_cast<int>(shift);
}

void VerseTape::publish() {
  VerseRows rows;
  for (const Segment& segment : segments_) rows.insert(rows.end(), segment.rows.begin(), segment.rows.end());
  // Makes each index equal the position in the joined list, which VerseSelection relies on when it
  // extends from an anchor.
  for (int index = 0; auto& row : rows) row.index = index++;
  verses_ = std::move(rows);
}

}  // namespace qlm
