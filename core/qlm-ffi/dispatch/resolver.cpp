/*
 * Builds a resolver whose Bible lookups go back to the dispatcher on each call and answer nothing
 * when the lookup throws a BibleError.
 */
#include "core/qlm-ffi/dispatch/resolver.h"

#include "core/qlm-search/bible/bible.h"

namespace qlm_ffi {

qlm_store::PassageLoader passage_loader(LiveDispatcher& core) {
  // The loader keeps a reference to the dispatcher, so it must not outlive it.
  return [&core](const qlm_domain::ScriptureRef& reference) -> std::optional<qlm_domain::Passage> {
    try {
      return core.bibles()->get_passage(reference);
    } catch (const qlm_search::BibleError&) {
      return std::nullopt;
    }
  };
}

qlm_store::Resolver resolver_over(LiveDispatcher& core, qlm_store::Db& db, qlm_store::Unsaved unsaved) {
  return {core.library(), db, std::move(unsaved), passage_loader(core)};
}

}  // namespace qlm_ffi
