/*
 * Answers requests for Bible text, translations, typed references and verse search, and gives
 * other handlers the default translation, chapter lengths and passage titles. Handlers reach the
 * shelf through with_shelf, which holds it for the length of a callback and turns a BibleError
 * into the error that the sender gets. The helpers for titles and lengths take the opposite course
 * and treat an unreadable Bible as one that knows nothing. The default translation is fetched
 * before the shelf is entered, because it takes the index lock and then the shelf's.
 */
#include "core/qlm-ffi/dispatch/library/scripture.h"

#include "core/qlm-ffi/adapters/translation_packs.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/library/paging.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-packs/install/packs.h"
#include "core/qlm-search/reference/books.h"
#include "core/qlm-search/verse_search.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_search;
using qlm_proto::add_all;
using qlm_proto::to_wire;
using TranslationInfo = pb::ListTranslationsResponse::TranslationInfo;

// Stored choices are found under this exact text, so changing it would make existing ones
// unfindable.
constexpr std::string_view default_translation_key = "scripture.default_translation";

// The handle is a temporary that lasts until `read` returns, so pointers and references from the
// shelf must not leave the callback. Nor may the callback call default_translation, which takes
// the index lock first and the shelf's second.
void with_shelf(LiveDispatcher& core, const std::function<void(const BibleSet&)>& read) {
  try {
    read(*core.bibles());
  } catch (const BibleError& error) {
    bible_failure(error);
  }
}

// A null Bible and one that throws BibleError both give an empty result; other exceptions pass
// through. The result type follows from what `read` returns, wrapped in one more optional.
template <typename Read>
auto unless_unreadable(const Bible* bible, Read read) -> std::optional<decltype(read(*bible))> {
  if (bible == nullptr) return std::nullopt;
  try {
    return read(*bible);
  } catch (const BibleError&) {
    return std::nullopt;
  }
}

pb::GetPassageResponse get_passage(LiveDispatcher& core, const pb::GetPassageRequest& request) {
  if (!request.has_reference()) throw CommandError::invalid_arg("GetPassage carries no reference");
  const ScriptureRef reference = convert(request.reference(), "this is not a reference this build can read");

  pb::GetPassageResponse answer;
  // Verses and neighbouring chapters are read in one visit, so they describe the same state of the
  // shelf.
  with_shelf(core, [&](const BibleSet& shelf) {
    const Passage passage = shelf.get_passage(reference);
    answer.set_book_name(passage.book_name);
    for (const Verse& verse : passage.verses) {
      auto& wire = *answer.add_verses();
      wire.set_chapter(verse.chapter);
      wire.set_verse(verse.verse);
      wire.set_text(verse.text);
    }
    // At either end of what the shelf can offer, the field is left unset, which tells the sender
    // that there is nowhere further to go.
    if (const auto before = shelf.chapter_before(reference))
      *answer.mutable_previous_chapter() = to_wire(*before);
    if (const auto after = shelf.chapter_after(reference)) *answer.mutable_next_chapter() = to_wire(*after);
  });
  return answer;
}

pb::TranslationTerms terms_pb(const Terms& terms) {
  pb::TranslationTerms wire;
  wire.set_licence_id(terms.licence_id);
  wire.set_licence_url(terms.licence_url);
  wire.set_publisher(terms.publisher);
  wire.set_homepage(terms.homepage);
  wire.set_credit_short(terms.credit_short);
  wire.set_credit_required(terms.credit_required);
  wire.set_canon(std::string(name_of(terms.canon)));
  // Only Allow is sent as true, so a policy added later reads as not allowed until this line is
  // changed.
  wire.set_export_allowed(terms.export_policy == ExportPolicy::Allow);
  wire.set_print_verse_cap(terms.print_verse_cap);
  return wire;
}

TranslationInfo translation_info(const Bible& bible) {
  const Translation& translation = bible.translation();
  TranslationInfo info;
  info.set_code(translation.code);
  info.set_name(translation.name);
  info.set_attribution(translation.copyright);
  info.set_version(translation.version);
  *info.mutable_terms() = terms_pb(translation.terms);

  std::error_code unexaminable;
  // The overload with an error code does not throw, but on failure it returns the largest value of
  // its type. The code is therefore tested before the size is used, and an unknown size stays
  // unset.
  if (const auto size = file_size(bible.path(), unexaminable); !unexaminable) info.set_size_bytes(size);
  for (const auto& [number, name] : bible.books()) {
    auto& book = *info.add_books();
    book.set_number(number);
    book.set_name(name);
  }
  return info;
}

// In the shelf's listing order: shipped translations, then those added from the list, then the rest.
// Origins may hash files, so they are taken without the shelf's lock.
pb::ListTranslationsResponse list_translations(LiveDispatcher& core, const pb::ListTranslationsRequest&) {
  // Codes and paths are copied out here, because the Translation pointers may not be used once the
  // shelf is let go.
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  with_shelf(core, [&](const BibleSet& shelf) {
    for (const Translation* translation : shelf.list_translations()) {
      files.emplace_back(translation->code, shelf.require(translation->code).path());
    }
  });
  const auto listed = core.translation_packs().shelf().listing(files);
  pb::ListTranslationsResponse answer;
  with_shelf(core, [&](const BibleSet& shelf) {
    for (const auto& [code, origin] : listed) {
      // The shelf was free while the origins were worked out, so a translation listed then may be
      // gone now. Such a code is skipped, and the rest are still listed.
      const Bible* bible = shelf.get(code);
      if (bible == nullptr) continue;
      TranslationInfo& info = *answer.add_translations() = translation_info(*bible);
      // The wire values sit one above those of Origin, so 0 is sent as 1 and 1 as 2. Both enums
      // must keep the same order for this cast to hold.
      info.set_origin(static_cast<TranslationInfo::Origin>(static_cast<int>(origin) + 1));
      info.set_removable(origin == qlm_packs::origin::Origin::Added);
    }
  });
  return answer;
}

pb::ParseReferenceResponse parse_typed_reference(LiveDispatcher& core,
                                                 const pb::ParseReferenceRequest& request) {
  // Both parsers share one signature, so the choice is a plain function pointer.
  const auto parse = request.open_named_book() ? parse_reference_opening_named_book : parse_reference;
  pb::ParseReferenceResponse answer;
  // Text that does not parse is an ordinary answer with no references and not an error.
  if (const auto references = parse(request.text(), default_translation(core))) {
    add_all(answer.mutable_references(), *references);
  }
  // Taken from the list and not from the parse result, so a parse that yields no references also
  // counts as not parsed.
  answer.set_parsed(!answer.references().empty());
  return answer;
}

// Whether the text got as far as naming a book before it went wrong.
bool is_near_reference(const RefError& error) {
  using enum RefError::Kind;
  // Named by exclusion: a kind of error added later counts as near until it is listed here.
  return error.kind != Empty && error.kind != MissingBook && error.kind != UnknownBook;
}

pb::SearchScriptureResponse::WordResult word_result(const Bible& bible, const WordHits& found,
                                                    std::uint32_t limit) {
  pb::SearchScriptureResponse::WordResult result;
  // The total counts all hits, not just those sent, and a count beyond 32 bits stops at the
  // largest value instead of wrapping round.
  result.set_total(qlm_base::saturating_cast<std::uint32_t>(found.hits.size()));
  result.set_parse_error(found.not_reference.message);
  result.set_near_reference(is_near_reference(found.not_reference));

  // With 350 hits and no limit asked, hit_limit gives 200, so 200 verses are sent beside a total
  // of 350. The minimum is required, since taking more than a span holds is undefined. Only the
  // shown hits have their text read.
  const auto shown = std::span(found.hits).first(std::min<std::size_t>(limit, found.hits.size()));
  for (const auto& [key, book_name, text] : bible.verses_at(shown)) {
    auto& hit = *result.add_hits();
    *hit.mutable_reference() =
        to_wire(ScriptureRef{bible.translation().code, key.book(), key.chapter(), key.verse(), key.verse()});
    hit.set_book_name(book_name);
    hit.set_text(text);
  }
  return result;
}

// Nothing when the text needs a word index and the translation has none.
std::optional<ScriptureQuery> run_query(const Bible& bible, std::string_view text) {
  // Only the missing index is turned into an empty result. Other errors are rethrown unchanged and
  // reach bible_failure through with_shelf.
  try {
    return resolve_query(bible, text, bible.translation().code);
  } catch (const BibleError& error) {
    if (error.reason() != BibleError::Reason::NoIndex) throw;
    return std::nullopt;
  }
}

pb::SearchScriptureResponse search_scripture(LiveDispatcher& core,
                                             const pb::SearchScriptureRequest& request) {
  // Has to be settled before with_shelf: inside the callback the shelf is already held, and asking
  // for the index then would reverse the lock order.
  const std::string translation = default_translation(core);
  pb::SearchScriptureResponse answer;
  with_shelf(core, [&](const BibleSet& shelf) {
    const Bible& bible = shelf.require(translation);
    const auto query = run_query(bible, request.text());
    // A missing word index is answered, not thrown, and names the translation so that the sender
    // can say which one lacks it.
    if (!query) return answer.mutable_no_index()->set_translation(translation);
    qlm_base::match(
        *query,
        [&](const References& found) { add_all(answer.mutable_reference()->mutable_references(), found); },
        [&](const WordHits& found) {
          *answer.mutable_words() = word_result(bible, found, hit_limit(request.limit()));
        });
  });
  return answer;
}

}  // namespace

// A stored choice wins without being checked against the shelf, so callers must expect a code that
// is not there. An empty stored value counts as no choice.
std::string default_translation(LiveDispatcher& core) {
  const auto chosen = qlm_store::SettingsStore(*core.db()).get_override(default_translation_key);
  if (chosen && !chosen->empty()) return *chosen;
  // Kept in a variable because `installed` holds pointers into the shelf. The code is copied into
  // the result before the handle is released.
  const auto shelf = core.bibles();
  const auto installed = shelf->list_translations();
  return installed.empty() ? "" : installed.front()->code;
}

// The returned function keeps the bare pointer, so it must not outlive the shelf handle that the
// pointer came from. A chapter whose count cannot be read gives an empty length.
ChapterLength chapter_lengths(const Bible* bible, std::uint8_t book) {
  return [bible, book](std::uint16_t chapter) {
    return unless_unreadable(bible, [&](const Bible& file) { return file.verse_count(book, chapter); });
  };
}

std::string book_name(const BibleSet& shelf, std::string_view translation, std::uint8_t book) {
  // A number that the English table does not know gives a null pointer, and the fallback name is
  // then empty.
  const books::Book* english = books::find(book);
  return unless_unreadable(shelf.get(translation), [&](const Bible& file) { return file.book_name(book); })
      .value_or(std::string(english ? english->name : ""));
}

std::string passage_list_title(const BibleSet& shelf, std::string_view translation, std::uint8_t book,
                               std::string_view range_key) {
  // A key that does not parse is treated as having no ranges, so one bad row does not fail a whole
  // list.
  const auto ranges = passage::parse_range_key(range_key).value_or(std::vector<VerseRange>{});
  return passage::title(book_name(shelf, translation, book), ranges,
                        chapter_lengths(shelf.get(translation), book));
}

void bible_failure(const BibleError& error) {
  using enum BibleError::Reason;
  // What is absent becomes not found, what is malformed becomes an invalid argument, and the
  // remaining reasons, with those added later, become an io failure. Every branch throws, as the
  // noreturn declaration requires.
  switch (error.reason()) {
    case NoTranslation:
    case NoBook:
    case NoChapter:
    case NoVerse:
    case RefreshDue: throw CommandError::not_found(error.what());
    case CodeNotLowercase:
    case CodeNotFileName:
    case BadRange: throw CommandError::invalid_arg(error.what());
    default: throw QlmError(ErrorKind::io, error.what());
  }
}

void add_scripture_routes(Router& router) {
  router.add(get_passage);
  router.add(list_translations);
  router.add(parse_typed_reference);
  router.add(search_scripture);
}

}  // namespace qlm_ffi
