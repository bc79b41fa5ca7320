// How the deck comes to show a chapter or a list of hits. What is done with its verses is in
// scripture_deck_verses.cpp.
#include "models/scripture/deck/scripture_deck_model.h"

#include "core/qlm-proto/canonical.h"
#include "platform/strings.h"

namespace qlm {
namespace {

constexpr qsizetype restLookupLimit = 64;
constexpr auto defaultTranslationSetting = "scripture.default_translation";

}  // namespace

// Text is compared after trimming, so a space typed after "John 3" starts nothing. Any other
// change first drops the lookup under way, even when the field is now empty, so that a late answer
// cannot replace what comeToRest shows.
void ScriptureDeckModel::look(const QString& typed) {
  const QString text = typed.trimmed();
  if (text == query()) return;
  supersedeLookup();
  setQuery(text);
  if (text.isEmpty()) return comeToRest();
  inBackground([&core = core_, text] { return resolveLookup(core, text); },
               [this, text](const auto& answer) { applyLookup(answer, text); });
}

// Loops because one step can queue another: answering a typed reference runs openTyped, which
// leaves the chapter fetch in pendingStep_. Superseding first drops the queue's own run of the
// same job, so that its answer is not applied a second time; `step` is a copy and survives the
// clearing.
void ScriptureDeckModel::finishLookup() {
  while (const auto step = pendingStep_) {
    supersedeLookup();
    step();
  }
}

// The job is kept twice, once for the queue and once in pendingStep_ for finishLookup. The copy
// has to be made before `work` is moved into the queue.
void ScriptureDeckModel::inBackground(auto work, auto done) {
  pendingStep_ = [work, done] { done(work()); };
  lookupQueue_.run(this, lookups_.current(), std::move(work), [this, done](const auto& answer) {
    // Cleared before `done` runs, since `done` may queue the next step, and clearing afterwards
    // would wipe that one out.
    pendingStep_ = nullptr;
    done(answer);
  });
}

void ScriptureDeckModel::supersedeLookup() {
  lookups_.invalidate();
  pendingStep_ = nullptr;
}

void ScriptureDeckModel::setQuery(const QString& text) {
  query = text;
  if (!text.isEmpty()) atRest = false;
}

// `query` is set before the signal goes out, so if the field hands the same text back to look(),
// it matches and no lookup starts.
void ScriptureDeckModel::rewriteQuery(const QString& text) {
  setQuery(text);
  queryRewritten.emit(text);
}

// The tape shows again, and a take must name the translation of its verses.
void ScriptureDeckModel::endSearch() {
  search = {};
  // Hits may have moved `translation` to that of the first hit; lastWithBook_ still names the one
  // in which the tape's verses landed.
  if (!tape_.isEmpty()) translation = lastWithBook_;
}

void ScriptureDeckModel::comeToRest() {
  endSearch();
  atRest = true;
  // Without a playlist passage to go back to, the looked-up chapter stays on the tape.
  if (!reading_.passage()) return choosePlaceholder();
  reading_.lookup = std::nullopt;
  loadChapter();
}

// A failed answer is replaced by an empty response, so it falls through to the last branch with
// its message already in `notice`. Old hits are removed before the new answer is examined. Word
// hits flagged as near a reference are not listed, which keeps a half-typed reference from
// flashing up a list of hits.
void ScriptureDeckModel::applyLookup(const Result<pb::SearchScriptureResponse>& answer, const QString& text) {
  const pb::SearchScriptureResponse& outcome =
      noteAnswer(answer) ? *answer : pb::SearchScriptureResponse::default_instance();
  endSearch();
  if (outcome.has_words() && !outcome.words().near_reference()) {
    showHits(outcome.words(), text);
  } else if (const auto& references = outcome.reference().references(); !references.empty()) {
    openTyped({references.begin(), references.end()}, text);
  } else if (outcome.has_no_index()) {
    placeholder = ScriptureEmptyState::noSearchIndex(qs(outcome.no_index().translation()));
  } else {
    // A reference that is still being typed leaves the chapter that is there alone.
    placeholder = tape_.isEmpty() ? ScriptureEmptyState::notAReference() : ScriptureDeckPlaceholder();
  }
}

void ScriptureDeckModel::showHits(const pb::SearchScriptureResponse::WordResult& words, const QString& text) {
  WordSearch found{.query = text, .total = words.total()};
  for (const auto& hit : words.hits())
    found.hits.push_back({qs(hit.book_name()), qs(hit.text()), hit.reference()});
  // The engine searches the library's default, which need not be the translation that was being read.
  if (found.showsHits()) translation = qs(found.hits.front().reference.translation());
  search = std::move(found);
  placeholder = {};
}

// Only the chapter of the first reference is opened; the whole list serves to choose the verses
// selected on landing. The lookup goes into reading_ before the fetch is queued, because setPlan
// recognises a chapter on its way by a lookup together with a pending step.
void ScriptureDeckModel::openTyped(const ScriptureRefs& references, const QString& text) {
  const pb::ScriptureRef opened = withTranslation(references.front());
  // Has to come before the checks below, which go through translationFor and so prefer the chosen
  // translation to the reference's own.
  if (const auto code = shelf->typedCode(text)) chosenTranslation_ = *code;
  reading_.lookup = ScriptureReading{opened, text};
  previewedVerse_.reset();
  if (showBookMissing(opened)) return;
  // The chapter is worked out here and captured by value, so that the worker thread touches
  // nothing of the model's but the client.
  inBackground([&core = core_, chapter = chapterOf(opened)] { return fetchPassage(core, chapter); },
               [this, opened, landing = Landing{.ranges = typedSelectionRanges(references)}](
                   const auto& answer) { land(answer, opened, landing); });
}

// Fetches on the calling thread. Nullopt means that the text held no reference; a fetch that fails
// still gives the reference, with no verses. Neither outcome touches `notice`.
std::optional<ScriptureLookup> ScriptureDeckModel::lookUpOnce(const QString& typed) {
  const QString text = typed.trimmed();
  const ScriptureRefs references = text.isEmpty() ? ScriptureRefs{} : parseReferences(core_, text, false);
  if (references.empty()) return std::nullopt;
  ScriptureLookup found{withTranslation(references.front())};
  if (const auto passage = fetchPassage(core_, found.reference))
    found.verses = verseRows(*passage, found.reference.book());
  return found;
}

// The translation is part of the key, as in "John 3:16|KJV", so a switch does not bring back
// verses of the old one. Misses are remembered too. At the limit the whole cache is emptied before
// the insert, so it holds 64 entries at most.
std::optional<ScriptureLookup> ScriptureDeckModel::restLookup(const QString& text) {
  const QString key = text + '|' + translation();
  if (!restLookups_.contains(key)) {
    if (restLookups_.size() >= restLookupLimit) restLookups_.clear();
    restLookups_.insert(key, lookUpOnce(text));
  }
  return restLookups_.value(key);
}

void ScriptureDeckModel::setPlan(const ServiceItems& items) {
  reading_.setPlan(items);
  const pb::ScriptureRef* target = reading_.reference();
  // A typed reference whose chapter is on its way is left to land with the verses that it names.
  const bool isSettled = target && (isFetched(*target) || (pendingStep_ && reading_.lookup()));
  if (!isSettled) loadChapter({.isUnasked = true});
}

// Empties the query directly and clears `atRest`, which setQuery does only for text that is not
// empty. Callers set the reading, and `atRest` or a new query if they want one, after this call.
void ScriptureDeckModel::beginReading() {
  supersedeLookup();
  previewedVerse_.reset();
  search = {};
  query = {};
  atRest = false;
}

// Prefers the saved position, then the playlist's passage, then Genesis 1:1. With no saved
// position but a playlist passage, `position` stays empty and clears any lookup standing in front
// of that passage.
void ScriptureDeckModel::arrive() {
  beginReading();
  atRest = true;
  readShelf();
  auto position = preferences_ ? savedPosition(*preferences_) : std::nullopt;
  if (!position && !reading_.passage())
    position = ScriptureReading{scriptureRef(assumedTranslation(), 1, 1, {1, 1}), "Genesis 1:1"};
  reading_.lookup = std::move(position);
  loadChapter();
}

void ScriptureDeckModel::followPlaylistItem(const pb::ScriptureRef& reference, const QString& title) {
  beginReading();
  if (const auto index = reading_.indexOf(reference)) {
    reading_.openPassage(*index);
    // An earlier pick would otherwise override the translation that the item names.
    if (!reference.translation().empty()) chosenTranslation_ = qs(reference.translation());
  } else {
    reading_.lookup = ScriptureReading{reference, title};
  }
  loadChapter();
}

void ScriptureDeckModel::open(const pb::ScriptureRef& reference, const QString& caption) {
  const ScriptureReading opened{reference, caption};  // The arguments may belong to a hit.
  beginReading();
  reading_.lookup = opened;
  rewriteQuery(opened.title);
  loadChapter();
}

// Fetches the neighbouring chapter on this thread and splices it on. Rows can be renumbered by
// that, so the selection and a waiting scroll move by the same shift: with a shift of 21, a scroll
// to row 4 becomes one to row 25, and it is dropped if no such row is left.
bool ScriptureDeckModel::extendTape(TapeEnd end, bool evicting) {
  const auto link = tape_.chapterBeyond(end);
  if (!link || search->showsHits() || (tape_.isFull() && !evicting)) return false;
  const auto chapter = fetchPassage(core_, *link);
  if (!noteAnswer(chapter) || chapter->verses().empty()) return false;

  const VerseSelection::Rows wereSelected = selection_.rows();
  const int shift = tape_.splice(end, *chapter, link->book());
  selection_.shift(shift);
  if (auto scroll = pendingScroll()) {
    scroll->index += shift;
    pendingScroll = tape_.at(scroll->index) ? scroll : std::nullopt;
  }
  if (selection_.rows() != wereSelected) queueChanged.emit();
  return true;
}

// A failed answer leaves an empty shelf, which loadChapter and assumedTranslation take as a cue to
// ask again.
void ScriptureDeckModel::readShelf() {
  const auto answer = core_.ask<pb::ListTranslationsRequest>();
  shelf = answer ? TranslationShelf::from(*answer) : TranslationShelf{};
}

// The chapter is reloaded only when the translation on show has left the shelf. By then a chosen
// code that is gone has been cleared, so the reload falls back to the reference's own translation.
void ScriptureDeckModel::reloadTranslations() {
  readShelf();
  if (!shelf->find(chosenTranslation_)) chosenTranslation_.clear();
  if (translation->isEmpty() || shelf->find(translation())) return;
  supersedeLookup();
  loadChapter({.isUnasked = true});
}

// The default is changed in the engine first, because the word search repeated at the end runs in
// the library's default. A refusal there only fills `notice`; the deck switches all the same.
void ScriptureDeckModel::setTranslation(const QString& code, std::optional<int> viewportRow) {
  if (!shelf->find(code) || code == translation()) return;
  supersedeLookup();
  // The remembered verse carries no translation, so without this the same verse in the new one
  // would not be announced to the preview.
  previewedVerse_.reset();
  pb::SetSettingsRequest request;
  (*request.mutable_settings())[defaultTranslationSetting] = utf8(code);
  noteAnswer(core_.ask(std::move(request)));

  chosenTranslation_ = code;
  translation = code;
  rewriteQuery(shelf->retranslated(query(), code));
  if (auto lookup = reading_.lookup()) {
    lookup->reference.set_translation(utf8(code));
    lookup->title = shelf->retranslated(lookup->title, code);
    reading_.lookup = std::move(lookup);
  }

  Landing landing;
  // If the reader has scrolled from John 3 into John 4, John 4 becomes the reading, so that
  // loadChapter fetches the chapter in view. The anchor points into the tape, so all that is
  // needed from it is taken before the reload.
  if (const ScriptureVerseRow* anchor = readerAnchor(viewportRow)) {
    const pb::ScriptureRef* target = reading_.reference();
    if (target && !anchor->isInChapterOf(*target))
      reading_.lookup = ScriptureReading{anchor->in(code), anchor->chapterTitle()};
    landing.verse = anchor->verse;
  }
  // Also beneath a search, whose end would otherwise uncover verses of the old translation.
  loadChapter(landing);
  if (const QString words = search->query; !words.isEmpty())
    applyLookup(searchScripture(core_, words), words);
}

// The selected verse, unless the reader has scrolled on into another chapter.
const ScriptureVerseRow* ScriptureDeckModel::readerAnchor(std::optional<int> viewportRow) const {
  const ScriptureVerseRow* selected = selection_.first();
  const ScriptureVerseRow* atTop = viewportRow ? tape_.at(*viewportRow) : nullptr;
  // With John 3:16 selected and John 3:30 at the top, the anchor is verse 16; with John 4:2 at the
  // top, it is 4:2. Null when there is neither a selection nor a row at the top.
  return !atTop || (selected && selected->sharesChapter(*atTop)) ? selected : atTop;
}

QString ScriptureDeckModel::missingBookNote(const QString& code) const {
  const pb::ScriptureRef* target = search->isSearching() ? nullptr : reading_.reference();
  if (!target || !shelf->lacks(code, target->book())) return {};
  const auto book = shelf->bookName(target->book(), {translation(), lastWithBook_});
  return ScriptureBookMissing::chipNote(book.value_or("this book"), code);
}

// Takes the first translation named by a playlist passage, then the first on the shelf, which it
// reads if empty. The result is empty when neither has one.
QString ScriptureDeckModel::assumedTranslation() {
  for (const ScripturePassage& passage : reading_.passages()) {
    if (!passage.reference.translation().empty()) return qs(passage.reference.translation());
  }
  if (shelf->translations.empty()) readShelf();
  return shelf->translations.empty() ? QString() : shelf->translations.front().code;
}

pb::ScriptureRef ScriptureDeckModel::withTranslation(pb::ScriptureRef reference) {
  if (reference.translation().empty()) reference.set_translation(utf8(assumedTranslation()));
  return reference;
}

QString ScriptureDeckModel::translationFor(const pb::ScriptureRef& reference) const {
  return chosenTranslation_.isEmpty() ? qs(reference.translation()) : chosenTranslation_;
}

pb::ScriptureRef ScriptureDeckModel::chapterOf(const pb::ScriptureRef& reference) const {
  return scriptureRef(translationFor(reference), reference.book(), reference.chapter(), wholeChapter);
}

// Compares the whole reference, verses included: John 3:18 does not count as fetched after John
// 3:16, so a plan that changes only the verse still lands anew and selects it.
bool ScriptureDeckModel::isFetched(const pb::ScriptureRef& reference) const {
  return fetched_ && qlm_proto::same_message(*fetched_, reference);
}

void ScriptureDeckModel::loadChapter(const Landing& landing) {
  if (!reading_.reference()) return forgetTape();
  // Copied because reference() may point into the lookup, which land replaces.
  const pb::ScriptureRef target = *reading_.reference();
  if (shelf->translations.empty()) readShelf();
  if (!showBookMissing(target)) land(fetchPassage(core_, chapterOf(target)), target, landing);
}

std::optional<ScriptureBookMissing> ScriptureDeckModel::bookMissing(const pb::ScriptureRef& reference) const {
  return shelf->bookMissing(translationFor(reference), reference.book(), lastWithBook_);
}

bool ScriptureDeckModel::showBookMissing(const pb::ScriptureRef& reference) {
  if (!bookMissing(reference)) return false;
  translation = translationFor(reference);
  notice = std::nullopt;
  forgetTape();
  // Set after forgetTape, which resets it. With it, setPlan sees the reading as settled and does
  // not load it again for each change of the playlist.
  fetched_ = reference;
  return true;
}

// The tape is reset before the placeholder and the selection are chosen, as both read it. A
// looked-up reading trades its typed text for a title made from the chapter's book name; a
// playlist's reading keeps its own. The position is saved under the translation shown, which may
// differ from the reference's.
void ScriptureDeckModel::land(const Result<pb::GetPassageResponse>& chapter, const pb::ScriptureRef& opened,
                              const Landing& landing) {
  if (!noteAnswer(chapter)) {
    // The verses that stay must be of the translation that a take will name.
    if (!isFetched(opened) || translationFor(opened) != lastWithBook_) forgetTape();
    return choosePlaceholder();
  }
  fetched_ = opened;
  translation = translationFor(opened);
  if (!chapter->verses().empty()) lastWithBook_ = translation();
  if (reading_.lookup() && !chapter->book_name().empty())
    reading_.lookup = ScriptureReading{opened, resolvedTitle(opened, qs(chapter->book_name()))};
  tape_.reset(*chapter, opened);
  choosePlaceholder();
  selectOnLanding(opened, landing);
  if (preferences_ && !landing.isUnasked) {
    ScriptureReading position{opened, openTitle()};
    position.reference.set_translation(utf8(translation()));
    savePosition(*preferences_, position);
  }
}

void ScriptureDeckModel::forgetTape() {
  fetched_.reset();
  pendingScroll = std::nullopt;
  selection_.select({});
  tape_.clear();
  choosePlaceholder();
  announceSelection();
}

// Verses or a search leave no room for a placeholder. A missing book is tested before the general
// message, which is left for a fetch that failed or a chapter without verses.
void ScriptureDeckModel::choosePlaceholder() {
  const pb::ScriptureRef* target = reading_.reference();
  if (search->isSearching() || !tape_.isEmpty()) {
    placeholder = {};
  } else if (!target) {
    placeholder = ScriptureEmptyState::noPassages();
  } else if (const auto missing = bookMissing(*target)) {
    placeholder = *missing;
  } else {
    placeholder = ScriptureEmptyState::chapterDidNotOpen(reading_.title());
  }
}

}  // namespace qlm
