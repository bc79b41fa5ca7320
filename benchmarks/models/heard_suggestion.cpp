// What a heard suggestion costs the heard strip's model: its passages looked up in the real engine
// and the rows rebuilt; and every row captioned again when the deck's translation changes.
#include <stdexcept>

#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/listen/heard_strip_model.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/engine/sample_library.h"

QLM_BENCHMARK(heard_suggestion_to_rows) {
  qlm_test::TestCore engine(qlm_test::TestCore::Start::closed);
  qlm_test::install_bibles(engine);
  qlm::Core core(engine.handle());
  QString deck = "kjv";
  qlm::HeardStripModel strip(core, [&] { return deck; });

  std::uint64_t id = 0;
  // Each suggestion names chapters not yet looked up, so all three candidates go to the engine.
  const auto arrivals = qlm_bench::time_runs(100, [&] {
    ++id;
    const auto chapter = static_cast<std::uint32_t>((id - 1) % 48 + 1);
    const auto verse = static_cast<std::uint32_t>((id - 1) / 48 + 1);
    pb::Event event = qlm_test::message<pb::Event>(
        "scripture_suggested { id: {} source: SOURCE_LOW_CONFIDENCE_REFERENCE heard: 'Genesis 316' "
        "candidates { reference { book: 1 chapter: {} from_verse: {} to_verse: {} } score: 0.5 } "
        "candidates { reference { book: 2 chapter: {} from_verse: {} to_verse: {} } score: 0.5 } "
        "candidates { reference { book: 19 chapter: {} from_verse: {} to_verse: {} } score: 0.5 } }",
        id, chapter, verse, verse, chapter % 40 + 1, verse, verse, 100 + chapter, verse, verse);
    strip.handle(event);
  });
  if (strip.suggestions().size() != qlm::HeardStripModel::maxSuggestions)
    throw std::runtime_error("the strip did not fill");
  qlm_bench::report("models/heard suggestion to strip rows, three lookups", arrivals.median_ms(), "ms", 16);

  // The first change of translation looks every caption up again, up to thirty of them.
  deck = "web";
  const double recaptioned = qlm_bench::time_once_ms([&] { strip.translationChanged(); });
  qlm_bench::report("models/ten heard rows captioned in a new translation", recaptioned, "ms", 50);
}
