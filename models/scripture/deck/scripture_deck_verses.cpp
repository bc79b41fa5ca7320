// What the deck does with the verses that it shows: selecting them, taking them live, and naming them
// for others.
#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/scripture/deck/scripture_deck_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Walks the verses rather than the references, so overlapping references still name a row once.
VerseSelection::Rows rowsNamedBy(const VerseRows& verses, const ScriptureRefs& references) {
  VerseSelection::Rows rows;
  for (const ScriptureVerseRow& verse : verses) {
    if (std::ranges::any_of(references, [&](const auto& reference) { return verse.isNamedBy(reference); }))
      rows.insert(verse.index);
  }
  return rows;
}

// An unnamed translation agrees with any.
bool translationsDiffer(const QString& left, const QString& right) {
  return !left.isEmpty() && !right.isEmpty() && left.compare(right, Qt::CaseInsensitive) != 0;
}

}  // namespace

// Takes the rows of the typed ranges, or failing those the first verse at or after the one wanted,
// or failing that the last row. In a chapter that runs 15, 17, a wish for 16 selects 17, and a
// wish for 40 selects the last verse. The binary search needs ascending verse numbers, which holds
// because the tape has just been reset to a single chapter.
void ScriptureDeckModel::selectOnLanding(const pb::ScriptureRef& opened, const Landing& landing) {
  VerseSelection::Rows rows = rowsNamedBy(tape_.verses(), landing.ranges);
  if (rows.empty() && !tape_.isEmpty()) {
    const auto reached = std::ranges::lower_bound(tape_.verses(), landing.verse.value_or(opened.from_verse()),
                                                  {}, &ScriptureVerseRow::verse);
    rows = {reached == tape_.verses().end() ? tape_.size() - 1 : reached->index};
  }
  if (!rows.empty()) pendingScroll = TapeScroll{*rows.begin(), TapeScroll::Intent::seat};
  selection_.select(std::move(rows));
  // Only a change of translation sets `verse`. On other landings the field keeps what was typed,
  // and during a search it keeps the words.
  if (landing.verse && !search->isSearching()) echoSelection();
  announceSelection();
}

void ScriptureDeckModel::clickVerse(int index, VerseClick kind) {
  // Even a click on a row that is not there drops the pending lookup, whose answer could otherwise
  // move the selection afterwards.
  supersedeLookup();
  if (!tape_.at(index)) return;
  selection_.click(index, kind);
  echoSelection();
  announceSelection();
}

// Steps from the first selected verse, so rows 3 to 5 moved by 1 become row 4 alone. With nothing
// selected, it starts at the first row going down and at the last going up.
bool ScriptureDeckModel::moveSelection(int by) {
  if (tape_.isEmpty() || by == 0) return false;
  if (selection_.isEmpty()) {
    stepTo(by > 0 ? 0 : tape_.size() - 1);
    return true;
  }
  // Worked out afresh at each call, since extending can renumber the selected row or evict it. If
  // the selection moves from row 0 to row 31 when a chapter joins the front, a step of -1 then
  // aims at row 30.
  const auto target = [&] {
    return selection_.isEmpty() ? nullptr : tape_.at(selection_.first()->index + by);
  };
  if (!target()) extendTape(by > 0 ? TapeEnd::back : TapeEnd::front, true);
  if (!target()) return false;
  stepTo(target()->index);
  return true;
}

// The field keeps its text and previewedVerse_ stays, so selecting the same first verse again does
// not signal the preview.
void ScriptureDeckModel::clearSelection() {
  supersedeLookup();
  selection_.select({});
  announceSelection();
}

bool ScriptureDeckModel::selectOpenReading() {
  VerseSelection::Rows rows = openReadingRows();
  if (!selection_.isEmpty() || search->showsHits() || rows.empty()) return false;
  selection_.select(std::move(rows));
  announceSelection();
  return true;
}

// Empty when the reading's verses are not on the tape, for instance after they were evicted.
VerseSelection::Rows ScriptureDeckModel::openReadingRows() const {
  const pb::ScriptureRef* target = reading_.reference();
  return target ? rowsNamedBy(tape_.verses(), {*target}) : VerseSelection::Rows{};
}

// The one path for selecting a single row by stepping. The caller must have checked that the row
// is on the tape.
void ScriptureDeckModel::stepTo(int index) {
  supersedeLookup();
  selection_.select({index});
  pendingScroll = TapeScroll{index, TapeScroll::Intent::reveal};
  echoSelection();
  announceSelection();
}

void ScriptureDeckModel::echoSelection() {
  if (!selection_.isEmpty()) rewriteQuery(selection_.caption());
}

// The queue hears of each call, the preview only of a new first verse: growing a selection from
// verse 16 to 16-18 signals the queue alone.
void ScriptureDeckModel::announceSelection() {
  queueChanged.emit();
  if (selection_.isEmpty()) return;
  // A copy, since a listener may change the selection or the tape while the signal is being
  // delivered.
  const ScriptureVerseRow first = *selection_.first();
  const pb::ScriptureRef verse = first.in({});
  if (previewedVerse_ && qlm_proto::same_message(*previewedVerse_, verse)) return;
  // Recorded before the signal, so a listener that leads back here with the same verse does not
  // set it off again.
  previewedVerse_ = verse;
  previewVerseChanged.emit(first);
}

bool ScriptureDeckModel::fire(const pb::ScriptureRef& reference) {
  pb::TriggerRequest request;
  *request.mutable_scripture() = reference;
  return noteAnswer(core_.ask(std::move(request)));
}

// If the row is missing or the engine refuses, the selection stays where it was. After the last
// row there is nothing to step to, so the verse just taken is selected itself; the tape is not
// extended for it.
bool ScriptureDeckModel::takeLive(int index) {
  const ScriptureVerseRow* verse = tape_.at(index);
  if (!verse || !fire(verse->in(translation()))) return false;
  if (tape_.at(index + 1)) {
    stepTo(index + 1);
  } else {
    clickVerse(index, VerseClick::plain);
  }
  return true;
}

// Only the first selected verse goes live. With 16-18 selected, 16 is taken and the selection
// shrinks to 17.
bool ScriptureDeckModel::takeSelectionLive() {
  return !selection_.isEmpty() && takeLive(*selection_.rows().begin());
}

bool ScriptureDeckModel::isLiveVerse(const ScriptureVerseRow& verse) const {
  const std::optional<pb::OnAir> shown = onAir();
  // A reading taken from the playlist is marked in the service list instead.
  if (!shown || shown->playlist() != 0 || shown->has_item_index() || !shown->has_scripture()) return false;
  return verse.isNamedBy(shown->scripture()) &&
         !translationsDiffer(translation(), qs(shown->scripture().translation()));
}

std::vector<PreviewQueueRow> ScriptureDeckModel::queueRows() const {
  using Badge = PreviewQueueRow::Badge;
  const VerseRows verses = selection_.verses();
  const QString title = withCode(selection_.caption(), translation());
  std::vector<PreviewQueueRow> rows;
  for (const ScriptureVerseRow& verse : verses) {
    // Numbered from the rows pushed so far: the first of three reads "John 3:16-18 KJV (1/3)" and
    // its body starts with "[16]".
    rows.push_back({.label = qformat("{} ({}/{})", title, rows.size() + 1, verses.size()),
                    .body = qformat("[{}] {}", verse.verse, verse.text),
                    .itemIndex = verse.index});
  }
  const auto live = std::ranges::find_if(verses, [&](const auto& verse) { return isLiveVerse(verse); });
  if (live == verses.end()) return rows;
  // Rows and verses run in the same order, so the live verse's offset finds its card. The card
  // after it is marked next only if it exists and the engine reports a next slide.
  auto card = rows.begin() + (live - verses.begin());
  card->badge = Badge::live;
  if (++card != rows.end() && onAir()->has_next_slide_index()) card->badge = Badge::next;
  return rows;
}

// Verses 16, 17 and 19 give two references, 16-17 and 19. Book and chapter come from the first
// selected verse, so the result relies on the selection lying within one chapter.
ScriptureRefs ScriptureDeckModel::selectionRunRefs() const {
  const ScriptureVerseRow* first = selection_.first();
  if (!first || search->showsHits()) return {};
  ScriptureRefs references;
  for (const VerseRun& run : selection_.runs())
    references.push_back(scriptureRef(translation(), first->book, first->chapter, run));
  return references;
}

std::optional<pb::ScriptureRef> ScriptureDeckModel::selectionDragRef() const {
  const ScriptureRefs runs = selectionRunRefs();
  return runs.size() == 1 ? std::optional(runs.front()) : std::nullopt;
}

// The hit's first verse serves as both ends, so a drag carries a single verse. A hit that names no
// translation takes the deck's.
pb::ScriptureRef ScriptureDeckModel::hitDragRef(const pb::ScriptureRef& hit) const {
  return scriptureRef(hit.translation().empty() ? translation() : qs(hit.translation()), hit.book(),
                      hit.chapter(), {hit.from_verse(), hit.from_verse()});
}

std::optional<QString> ScriptureDeckModel::selectionPassageText() const {
  if (selection_.isEmpty() || search->showsHits()) return std::nullopt;
  return withCode(selection_.caption(), translation());
}

// A reference holds only the book's number, so its name is borrowed from a verse on the tape or
// else from a hit in the same chapter, passing over empty names. The code added is the span's own,
// not the deck's.
std::optional<QString> ScriptureDeckModel::passageText(const pb::ScriptureRef& span) const {
  const auto named = [&](const QString& book) {
    return withCode(resolvedTitle(span, book), qs(span.translation()));
  };
  for (const ScriptureVerseRow& verse : tape_.verses()) {
    if (verse.isInChapterOf(span) && !verse.bookName.isEmpty()) return named(verse.bookName);
  }
  for (const ScriptureSearchRow& hit : search->hits) {
    const bool isInChapter = hit.reference.book() == span.book() && hit.reference.chapter() == span.chapter();
    if (isInChapter && !hit.bookName.isEmpty()) return named(hit.bookName);
  }
  return std::nullopt;
}

// A playlist's reading that is shown in another translation goes by that translation's name for the book.
QString ScriptureDeckModel::openTitle() const {
  const ScripturePassage* passage = reading_.lookup() ? nullptr : reading_.passage();
  if (!passage || !translationsDiffer(translation(), qs(passage->reference.translation())))
    return reading_.title();
  const auto book = shelf->bookName(passage->reference.book(), {translation()});
  // If the shelf has no name for the book in this translation, the playlist's own title stands.
  return book ? withCode(resolvedTitle(passage->reference, *book), translation()) : passage->title;
}

QString ScriptureDeckModel::headerTitle(int index) const {
  if (search->showsHits()) return {};
  const ScriptureVerseRow* verse = tape_.at(index);
  const pb::ScriptureRef* target = reading_.reference();
  // Chapters joined to the tape by extendTape go by their own titles; the reading's chapter, or a
  // row off the tape, goes by the open title without its code.
  const bool isNeighbour = verse && !(target && verse->isInChapterOf(*target));
  return isNeighbour ? verse->chapterTitle() : shelf->withoutCode(openTitle());
}

std::optional<ScriptureAddButton::State> ScriptureDeckModel::addButtonState(ScriptureAddButton::View view,
                                                                            bool isPlaylistOpen) const {
  if (search->showsHits()) return std::nullopt;
  return ScriptureAddButton::state(static_cast<int>(selection_.rows().size()), !openReadingRows().empty(),
                                   view, isPlaylistOpen);
}

}  // namespace qlm
