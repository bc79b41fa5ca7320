/*
 * Counts the verses that an answer quotes and asks each translation whether that many may be
 * exported. The request is needed beside the response, because for a passage or a slide listing
 * only the request leads to the translation. An answer without scripture passes at once. Otherwise
 * the first translation that is absent or refuses ends the check, and its sentence is returned.
 */
#include "core/qlm-ffi/dispatch/assistant/release.h"

#include <fmt/format.h>

#include <map>

#include "core/qlm-base/error.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_ffi {
namespace {

// Translation code, and the verses of it that the answer carries.
using VerseCounts = std::map<std::string, std::uint32_t>;

// The library passage that a slide listing names, whose translation its verses come from.
std::string passage_translation(LiveDispatcher& core, const pb::ListDerivedSlidesRequest& asked) {
  const qlm_store::DocumentKey key = document_key(asked, "ListDerivedSlides");
  const auto id = named_id<qlm_domain::PassageId>(key.id);
  const LibraryView view(core);
  return view.resolver.library_passage(id)->translation;
}

// The verses an answer carries, by translation; empty for every answer that quotes no scripture.
VerseCounts verses_carried(LiveDispatcher& core, const pb::Request& request, const pb::Response& response) {
  VerseCounts counts;
  if (request.has_get_passage() && request.get_passage().has_reference() && response.has_get_passage()) {
    // The entry is made even when the passage came back with no verses, so its translation is
    // still asked, with a count of 0.
    counts[request.get_passage().reference().translation()] += response.get_passage().verses_size();
  } else if (request.has_search_scripture() && response.has_search_scripture() &&
             response.search_scripture().has_words()) {
    for (const auto& hit : response.search_scripture().words().hits()) {
      // Hits are counted one by one under their own translation: two hits from one and one from
      // another give counts of 2 and 1, checked separately.
      if (hit.has_reference()) ++counts[hit.reference().translation()];
    }
  } else if (request.has_list_derived_slides() && response.has_list_derived_slides()) {
    std::uint32_t verses = 0;
    for (const auto& slide : response.list_derived_slides().slides()) verses += slide.verses_size();
    // The listing names only a document, so the translation must be looked up. That lookup can
    // throw, and is made only when there are verses to account for.
    if (verses > 0) counts[passage_translation(core, request.list_derived_slides())] += verses;
  }
  return counts;
}

}  // namespace

std::optional<std::string> assistant_release(LiveDispatcher& core, const pb::Request& request,
                                             const pb::Response& response) {
  VerseCounts counts;
  try {
    counts = verses_carried(core, request, response);
  } catch (const qlm_base::Error& error) {
    // When the translation cannot be found out, the answer is held back and the error's own
    // sentence takes its place.
    return std::string(error.what());
  }
  if (counts.empty()) return std::nullopt;
  const auto bibles = core.bibles();
  for (const auto& [code, verses] : counts) {
    const qlm_search::Bible* bible = bibles->get(code);
    // Without the Bible there are no terms to ask, so its verses are held back.
    if (bible == nullptr)
      return fmt::format("{} is no longer on this library's shelf", qlm_base::to_ascii_upper(code));
    if (const auto permitted = bible->translation().permits_export(verses); !permitted) {
      return fmt::format("Quillmere cannot send this to an assistant: {}", permitted.error().sentence);
    }
  }
  return std::nullopt;
}

}  // namespace qlm_ffi
