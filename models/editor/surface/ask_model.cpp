/*
 * Reads the ask field through the engine and offers the act that fits. `setText` stores the text,
 * has `readReference` parse it and spell it out with book names, then selects the passage act for
 * a reference and the new song act for anything else. Book names and the first translation are
 * fetched when first needed and kept, so typing on does not ask for them again.
 */
#include "models/editor/surface/ask_model.h"

#include "platform/strings.h"

namespace qlm {

namespace {

// The last verse of a reference that runs to the end of its chapter.
constexpr std::uint32_t chapterEnd = 65535;

// Leaves out the book and the chapter where the previous reference has said them.
QString spell(const pb::ScriptureRef& passage, const pb::ScriptureRef* previous, const QString& book) {
  // After "Psalms 46:1–3", verse 5 of the same chapter is spelled "5", and verse 2 of the next
  // chapter "47:2".
  const bool sameBook = previous && previous->book() == passage.book();
  const QString chapter = joinNonEmpty({sameBook ? "" : book, QString::number(passage.chapter())}, " ");
  if (passage.from_verse() <= 1 && passage.to_verse() >= chapterEnd) return chapter;

  const QString verses = passage.from_verse() == passage.to_verse()
                             ? QString::number(passage.from_verse())
                             : qformat("{}–{}", passage.from_verse(), passage.to_verse());
  return sameBook && previous->chapter() == passage.chapter() ? verses : chapter + u':' + verses;
}

}  // namespace

QString AskModel::label(StartAct act) const {
  switch (act) {
    case StartAct::newSong:
      return typed().isEmpty() ? EmptyStateText::newSongTitle
                               : qformat("{} “{}”", EmptyStateText::newSongTitle, typed());
    case StartAct::passage: return reference() ? "Open " + *reference() : EmptyStateText::passageTitle;
    case StartAct::slides: return EmptyStateText::slidesTitle;
    case StartAct::media: return EmptyStateText::addMediaTitle;
    case StartAct::paste: return EmptyStateText::pasteTitle;
  }
  // A value outside the enum is undefined behaviour here, so a new act needs its own case above.
  std::unreachable();
}

StartLabelKind AskModel::labelKind(StartAct act) const {
  if (act == StartAct::newSong && !typed().isEmpty()) return StartLabelKind::typed;
  if (act == StartAct::passage && reference()) return StartLabelKind::reference;
  return StartLabelKind::plain;
}

void AskModel::setText(const QString& newText) {
  // Unchanged text asks the engine nothing and leaves the selected act alone.
  if (!text.set(newText)) return;
  // The text must be stored before this, because `readReference` parses what `typed` returns.
  reference = readReference();
  selectedAct = reference() ? StartAct::passage : StartAct::newSong;
}

void AskModel::reset() {
  setText({});
  // Needed when the text was empty already: `setText` then returns early and would leave another
  // act selected.
  selectedAct = StartAct::newSong;
}

QString AskModel::passageText() {
  const References passages = parseTyped();
  // The first reference alone decides, and the translation's code goes at the end of the typed
  // text.
  const bool lacksTranslation = !passages.empty() && passages[0].translation().empty();
  return lacksTranslation ? joinNonEmpty({typed(), qs(firstTranslation())}, " ") : typed();
}

AskModel::References AskModel::parseTyped() {
  if (typed().isEmpty()) return {};
  pb::ParseReferenceRequest request;
  request.set_text(utf8(typed()));
  const auto answer = core_.ask(request);
  // No answer and text that does not parse both give an empty list, which callers take as "not a
  // reference".
  return answer && answer->parsed() ? answer->references() : References();
}

std::optional<QString> AskModel::readReference() {
  const References passages = parseTyped();
  if (passages.empty()) return std::nullopt;

  QStringList pieces;
  const pb::ScriptureRef* previous = nullptr;
  std::optional<QString> book;
  for (const pb::ScriptureRef& passage : passages) {
    // The name is looked up again only where the book changes from one reference to the next.
    if (!previous || previous->book() != passage.book()) book = bookName(passage);
    // One missing name gives up the spelling as a whole. The typed text still counts as a
    // reference, so "Ps 46:1-3" is shown as "Ps 46:1–3".
    if (!book) return typed().replace(u'-', u'–');
    // `spell` gets the earlier reference while `previous` moves on to this one. The pointer stays
    // valid because `passages` outlives the loop.
    pieces += spell(passage, std::exchange(previous, &passage), *book);
  }
  return pieces.join(", ");
}

std::optional<QString> AskModel::bookName(pb::ScriptureRef passage) {
  if (passage.translation().empty()) passage.set_translation(firstTranslation());
  if (passage.translation().empty()) return std::nullopt;
  const std::pair key{passage.translation(), passage.book()};
  // The chapter and verses are not in the key, since the name is the same throughout a book.
  if (const auto known = bookNames_.find(key); known != bookNames_.end()) return known->second;

  pb::GetPassageRequest request;
  *request.mutable_reference() = std::move(passage);
  const auto answer = core_.ask(request);
  // A failure is not remembered, so the next reading asks again.
  if (!answer || answer->book_name().empty()) return std::nullopt;
  return bookNames_[key] = qs(answer->book_name());
}

const std::string& AskModel::firstTranslation() {
  // An empty code means not found yet, so a translation installed later is still picked up. Once
  // found, the code is kept for the life of this object.
  if (firstTranslation_.empty()) {
    const auto answer = core_.ask<pb::ListTranslationsRequest>();
    if (answer && !answer->translations().empty()) firstTranslation_ = answer->translations(0).code();
  }
  return firstTranslation_;
}

}  // namespace qlm
