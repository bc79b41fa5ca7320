/*
 * Turns typed text into references or search results by asking the core, and works out locally
 * which verses to select and when a space completes a chapter. resolveLookup joins the two
 * requests: it tries parseReferences first and falls back to searchScripture, so its callers
 * handle one response type.
 */
#include "models/scripture/deck/typed_lookup.h"

#include <algorithm>

#include "platform/strings.h"

namespace qlm {

ScriptureRefs parseReferences(CoreClient& core, const QString& text, bool opensNamedBook) {
  pb::ParseReferenceRequest request;
  request.set_text(utf8(text));
  request.set_open_named_book(opensNamedBook);
  const auto answer = core.ask(std::move(request));
  // A failed call and text that is no reference both end as an empty list, so resolveLookup goes
  // on to search in either case.
  if (!answer || !answer->parsed()) return {};
  return {answer->references().begin(), answer->references().end()};
}

Result<pb::SearchScriptureResponse> searchScripture(CoreClient& core, const QString& text) {
  pb::SearchScriptureRequest request;
  request.set_text(utf8(text));
  return core.ask(std::move(request));
}

Result<pb::SearchScriptureResponse> resolveLookup(CoreClient& core, const QString& text) {
  const ScriptureRefs references = parseReferences(core, text, true);
  if (references.empty()) return searchScripture(core, text);
  pb::SearchScriptureResponse found;
  found.mutable_reference()->mutable_references()->Assign(references.begin(), references.end());
  return found;
}

Result<pb::GetPassageResponse> fetchPassage(CoreClient& core, const pb::ScriptureRef& reference) {
  pb::GetPassageRequest request;
  *request.mutable_reference() = reference;
  return core.askFor("a passage", std::move(request));
}

ScriptureRefs typedSelectionRanges(const ScriptureRefs& typed) {
  if (typed.empty()) return {};
  const pb::ScriptureRef& first = typed.front();
  ScriptureRefs ranges = typed;
  // John 3:16 with John 4:2 keeps only the first, which then counts as a lone verse and gives
  // none.
  std::erase_if(ranges, [&](const pb::ScriptureRef& range) {
    return range.book() != first.book() || range.chapter() != first.chapter();
  });
  // For 16-18 the test is 16 < 18 and the span is kept. Two or more spans pass whatever this says.
  const bool spansVerses = first.from_verse() < first.to_verse() && first.to_verse() != chapterEnd;
  return ranges.size() > 1 || spansVerses ? ranges : ScriptureRefs{};
}

std::optional<QString> spacebarColon(const QString& text) {
  if (text.contains(':')) return std::nullopt;
  const QString typed = text.trimmed();
  // Walks back over the closing number only, so "1 John 3" splits into "1 John" and "3".
  qsizetype chapterStart = typed.size();
  while (chapterStart > 0 && typed[chapterStart - 1].isNumber()) --chapterStart;
  const QString book = typed.left(chapterStart).trimmed();
  const bool namesBook = std::ranges::any_of(book, [](QChar character) { return character.isLetter(); });
  if (chapterStart == typed.size() || !namesBook) return std::nullopt;
  return qformat("{} {}:", book, typed.mid(chapterStart));
}

}  // namespace qlm
