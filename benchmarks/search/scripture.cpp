/*
 * Times two searches in the bundled Bibles, which are loaded once beforehand and so not counted:
 * fetching a chapter from a typed reference, its parsing included, and finding the verses for two
 * words in one translation.
 */
#include "benchmarks/budget.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/verse_search.h"
#include "tests/support/bundled_bibles.h"

using namespace qlm_search;

QLM_BENCHMARK(scripture) {
  const BibleSet shelf = BibleSet::load_dir(qlm_test::bundled_bibles());

  const auto lookups = qlm_bench::time_runs(
      200, [&] { benchmark::DoNotOptimize(shelf.get_passage(parse_reference("1 cor 13", "kjv")->front())); });
  qlm_bench::report("search/reference lookup", lookups.median_ms(), "ms", 1);

  const auto searches = qlm_bench::counted("word search", [&] {
    return qlm_bench::time_runs(
        20, [&] { benchmark::DoNotOptimize(search_words(shelf.require("kjv"), "the lord")); });
  });
  qlm_bench::report("search/word search for \"the lord\"", searches.median_ms(), "ms", 30);
}
