// The verse counts of the real KJV that the build makes, read once.
#pragma once

#include "core/qlm-search/bible/bible.h"
#include "tests/support/bundled_bibles.h"

namespace qlm_listen::reference {

inline const qlm_search::VerseCounts& kjv() {
  static const qlm_search::VerseCounts counts =
      qlm_search::Bible::open(qlm_test::bundled_bibles() / "kjv.qlmbible").verse_counts();
  return counts;
}

}  // namespace qlm_listen::reference
