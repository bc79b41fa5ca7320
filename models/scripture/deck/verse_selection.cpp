/*
 * Holds the selected verses as row indexes on the tape and derives runs, edges and caption from
 * them. A click ends in select, toggle or extendTo, which share an anchor and a base: an extension
 * is rebuilt from those two, not from the rows selected at the time. After a splice, shift must
 * run with the distance that it answered before the indexes are used again.
 */
#include "models/scripture/deck/verse_selection.h"

#include <QStringList>

namespace qlm {

const ScriptureVerseRow* VerseSelection::first() const {
  return isEmpty() ? nullptr : tape_.at(*rows().begin());
}

VerseRows VerseSelection::verses() const {
  VerseRows verses;
  for (const int index : rows()) {
    if (const auto* verse = tape_.at(index)) verses.push_back(*verse);
  }
  return verses;
}

std::vector<VerseRun> VerseSelection::runs() const {
  std::vector<std::uint32_t> numbers;
  for (const auto& verse : verses()) numbers.push_back(verse.verse);
  return verseRuns(std::move(numbers));
}

std::optional<VerseSelection::RunEdges> VerseSelection::runEdges(int index) const {
  if (!contains(index)) return std::nullopt;
  return RunEdges{.opensRun = !contains(index - 1), .closesRun = !contains(index + 1)};
}

QString VerseSelection::caption() const {
  const auto* lead = first();
  if (!lead) return {};
  QStringList spans;
  for (const VerseRun& run : runs()) spans << run.text();
  return lead->chapterTitle() + ':' + spans.join(", ");
}

void VerseSelection::select(Rows rows) {
  anchor_ = rows.empty() ? std::nullopt : std::optional(*rows.begin());
  base_.clear();
  rows_ = std::move(rows);
}

void VerseSelection::click(int index, VerseClick kind) {
  const auto* lead = first();
  if (kind == VerseClick::extend && anchor_) {
    extendTo(index);
  } else if (kind == VerseClick::toggle && lead && lead->sharesChapter(*tape_.at(index))) {
    toggle(index);
  } else {
    // Also reached by an extension without an anchor and by a toggle in another chapter, which
    // would otherwise mix chapters.
    select({index});
  }
}

void VerseSelection::extendTo(int index) {
  const ScriptureVerseRow& anchor = *tape_.at(*anchor_);
  Rows extended = base_;
  // With an empty base and anchor 10, extending to 14 and then to 12 leaves 10 to 12.
  for (int between = std::min(anchor.index, index); between <= std::max(anchor.index, index); ++between) {
    if (tape_.at(between)->sharesChapter(anchor)) extended.insert(between);
  }
  rows_ = std::move(extended);
}

void VerseSelection::toggle(int index) {
  Rows toggled = rows();
  const bool wasSelected = toggled.erase(index) > 0;
  // Taken before the clicked row goes in: that row is the anchor, so a later extension covers it
  // anyway.
  base_ = toggled;
  if (!wasSelected) toggled.insert(index);
  anchor_ = toggled.empty() ? std::nullopt : std::optional(index);
  rows_ = std::move(toggled);
}

void VerseSelection::shift(int by) {
  const auto shifted = [&](const Rows& indexes) {
    Rows moved;
    for (const int index : indexes) {
      // The tape is already spliced here. Moving by -30 takes row 40 to 10, while row 12 would
      // land on -18 and is dropped.
      if (tape_.at(index + by)) moved.insert(index + by);
    }
    return moved;
  };
  anchor_ = anchor_ && tape_.at(*anchor_ + by) ? std::optional(*anchor_ + by) : std::nullopt;
  base_ = shifted(base_);
  rows_ = shifted(rows());
}

}  // namespace qlm
