// Remembers autofit scales in a database, for callers to whom a search is too slow. Owned by the
// thread that lays out. A database that fails only costs the cache: nothing here throws.
#pragma once

#include <optional>

#include "core/qlm-base/hash.h"
#include "core/qlm-base/sqlite/connection.h"
#include "core/qlm-text/layout/text_input.h"

namespace qlm_text {

// Names everything that decides a fit. The background's padding and corners do not.
using FitKey = qlm_base::Digest;
FitKey fit_key(const TextInput& input, const qlm_domain::AutoFit& autofit);

struct CachedFit {
  float scale = 1;
  bool overflow = false;
};

class AutofitCache {
 public:
  explicit AutofitCache(qlm_base::sqlite::Connection database);

  std::optional<CachedFit> get(const FitKey& key);
  void put(const FitKey& key, CachedFit fit);

 private:
  qlm_base::sqlite::Connection database_;
};

}  // namespace qlm_text
