/*
 * Answers questions about the installed translations from their codes and books alone. from()
 * copies the engine's answer into plain values, and the other methods search that list through
 * find(). One group works out which translations hold a book and what to offer when the current
 * one does not; the other reads, removes or exchanges a code at the end of a typed reference. An
 * empty book list means unknown and counts as holding every book.
 */
#include "models/scripture/translation_shelf.h"

#include <algorithm>

#include "models/scripture/scripture_values.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Runs of spaces yield no empty words, so joining the result again closes them up.
QStringList wordsOf(const QString& text) { return text.split(' ', Qt::SkipEmptyParts); }

}  // namespace

QString ScriptureBookMissing::title() const { return qformat("{} isn't in the {}.", book, name); }

QString ScriptureBookMissing::subtitle() const { return isPartial ? "It covers only some books." : ""; }

QString ScriptureBookMissing::backTitle() const { return back ? "Back to " + back->toUpper() : QString(); }

QString ScriptureBookMissing::chipNote(const QString& book, const QString& code) {
  return qformat("No {} in {}", book, code.toUpper());
}

// Keeps the engine's order, which later decides the first choice among several holders. If a book
// number repeats, the last name wins.
TranslationShelf TranslationShelf::from(const pb::ListTranslationsResponse& answer) {
  TranslationShelf shelf;
  for (const auto& info : answer.translations()) {
    ScriptureTranslation translation{
        .code = qs(info.code()), .name = qs(info.name()), .isPartial = info.terms().canon() == "partial"};
    for (const auto& book : info.books()) translation.books[book.number()] = qs(book.name());
    shelf.translations.push_back(std::move(translation));
  }
  return shelf;
}

// The match is exact, so a caller with typed text must lower its case first. The pointer leads
// into `translations` and is void once that vector changes.
const ScriptureTranslation* TranslationShelf::find(const QString& code) const {
  const auto found = std::ranges::find(translations, code, &ScriptureTranslation::code);
  return found == translations.end() ? nullptr : &*found;
}

bool TranslationShelf::lacks(const QString& code, std::uint32_t book) const {
  const auto* translation = find(code);
  return translation && !translation->holds(book);
}

std::optional<QString> TranslationShelf::bookName(std::uint32_t book, const QStringList& preferred) const {
  QStringList candidates = preferred;
  for (const auto& translation : translations) candidates << translation.code;
  for (const QString& code : candidates) {
    // Asks for the book's entry and not holds(), which is also true for a translation without a
    // book list and so without a name to give. A code may occur twice among the candidates, which
    // costs one more search.
    const auto* translation = find(code);
    if (translation && translation->books.contains(book)) return translation->books.at(book);
  }
  return std::nullopt;
}

// Empty if the translation is not installed or holds the book, so a result means that there is
// something to say.
std::optional<ScriptureBookMissing> TranslationShelf::bookMissing(const QString& code, std::uint32_t book,
                                                                  const QString& lastWithBook) const {
  const auto* reading = find(code);
  if (!reading || reading->holds(book)) return std::nullopt;

  QStringList holders;
  for (const auto& translation : translations) {
    if (translation.holds(book)) holders << translation.code;
  }
  ScriptureBookMissing missing{.book = bookName(book, {lastWithBook}).value_or("This book"),
                               .code = code,
                               .name = reading->name,
                               .isPartial = reading->isPartial};
  // indexOf gives -1 when `lastWithBook` is not a holder, which max turns into 0, the first
  // holder. takeAt also removes the choice, so it is not offered again among the others.
  if (!holders.empty()) missing.back = holders.takeAt(std::max<qsizetype>(holders.indexOf(lastWithBook), 0));
  missing.others = holders.mid(0, ScriptureBookMissing::otherLimit);
  return missing;
}

// A single word is never a code, so a lone "KJV" stays plain text. The result is the shelf's own
// spelling, not the typed one.
std::optional<QString> TranslationShelf::typedCode(const QString& text) const {
  const QStringList words = wordsOf(text);
  const auto* translation = words.size() < 2 ? nullptr : find(words.last().toLower());
  return translation ? std::optional(translation->code) : std::nullopt;
}

// Text without a code comes back exactly as typed; otherwise its spacing is closed up as well.
QString TranslationShelf::withoutCode(const QString& text) const {
  if (!typedCode(text)) return text;
  QStringList words = wordsOf(text);
  words.removeLast();
  return words.join(' ');
}

// The new code is not looked up, so it need not be on the shelf.
QString TranslationShelf::retranslated(const QString& text, const QString& code) const {
  return typedCode(text) ? withCode(withoutCode(text), code) : text;
}

}  // namespace qlm
