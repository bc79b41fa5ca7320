/*
 * Times the search for Bible references in spoken words, on one segment and on a long text. The
 * detector keeps state from call to call and takes its time from the caller, so one clock runs on
 * through all its runs. The function detect gets the whole text at once, with the same verse
 * counts.
 */
#include <string>

#include "benchmarks/budget.h"
#include "core/qlm-listen/reference/detector.h"
#include "core/qlm-search/bible/bible.h"
#include "tests/support/bundled_bibles.h"

using namespace qlm_listen::reference;

namespace {

// Forty words of a sermon, one reference among them.
constexpr std::string_view segment =
    "so this morning I want us to turn together to the gospel of John chapter three verse sixteen because "
    "there we find the heart of what God has done for the world and why we gather here every week to sing";

}  // namespace

QLM_BENCHMARK(spoken_references) {
  const auto counts = qlm_search::Bible::open(qlm_test::bundled_bibles() / "kjv.qlmbible").verse_counts();
  ReferenceDetector detector(counts);
  std::uint64_t now = 0;
  const auto observed = qlm_bench::time_runs(200, [&] {
    // Past the cool-down each time, so the reference is suggested again.
    now += 31'000'000'000;
    benchmark::DoNotOptimize(detector.observe(segment, now));
  });
  qlm_bench::report("search/spoken references in a 40-word segment", observed.median_ms(), "ms", 1);

  std::string long_text;
  // Counts each copy as forty words, so 25 copies are joined. The space keeps the last word of one
  // apart from the first of the next.
  for (int words = 0; words < 1000; words += 40) long_text.append(segment).append(" ");
  const auto scanned = qlm_bench::time_runs(20, [&] { benchmark::DoNotOptimize(detect(long_text, counts)); });
  qlm_bench::report("search/spoken references in 1,000 words", scanned.median_ms(), "ms", 20);
}
