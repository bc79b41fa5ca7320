// The store's resolver over a dispatcher's library and Bible shelf. Any thread.
#pragma once

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/index/db.h"
#include "core/qlm-store/resolve/resolver.h"

namespace qlm_ffi {

// Takes the shelf's lock for each lookup.
[[nodiscard]] qlm_store::PassageLoader passage_loader(LiveDispatcher& core);

// For a caller that holds the index.
[[nodiscard]] qlm_store::Resolver resolver_over(LiveDispatcher& core, qlm_store::Db& db, qlm_store::Unsaved unsaved);

// The library as the operator sees it, with the index locked for as long as this lives.
struct LibraryView {
  explicit LibraryView(LiveDispatcher& core)
      : unsaved(core.unsaved()), db(core.db()), resolver(resolver_over(core, *db, unsaved)) {}

  const qlm_store::Unsaved unsaved;
  const qlm_base::Locked<qlm_store::Db> db;
  const qlm_store::Resolver resolver;
};

}  // namespace qlm_ffi
