// Rescanning, listing and searching a large library of six-verse songs.
#include <fmt/core.h>

#include <cassert>

#include "benchmarks/budget.h"
#include "core/qlm-search/library_search.h"
#include "core/qlm-store/queries/songs.h"
#include "core/qlm-store/rescan/rescan.h"
#include "tests/support/engine/lyricist.h"
#include "tests/support/stored_documents.h"

namespace {

using namespace qlm_store;
using qlm_test::Lyricist;
using qlm_test::TempLibrary;

// In every second song, and in no other word.
constexpr std::string_view half_the_library = "hallelujah";

// The `| 1` keeps the number passed first from being zero, at the price of making it odd: 6
// becomes 7.
Stored<pb::SongDocument> song_by(Lyricist& lyricist, bool sings_the_word) {
  auto stored = qlm_test::stored_song(lyricist.random() | 1, lyricist.line(3), lyricist.verse());
  for (int number = 2; number <= 6; ++number) qlm_test::add_verse(stored.mutable_payload(), lyricist.verse());
  // Index 2 is the third section, which exists because the verses are added first. The word gets a
  // line of its own.
  if (sings_the_word) stored.mutable_payload().mutable_sections(2)->add_lines(std::string(half_the_library));
  stored.mutable_payload().add_authors(lyricist.line(2));
  return stored;
}

// Takes the store's events and drops them, since the rescans here are timed and not watched.
struct Unheard : StoreEvents {
  void library_changed(LibraryKind, std::span<const std::uint64_t>) override {}
  void autosave_completed(DocKind, std::uint64_t) override {}
  void save_state_changed(DocKind, std::uint64_t, SaveState, std::string_view) override {}
  void rescanned(qlm_domain::JobId, const RescanReport&) override {}
  void media(const MediaEvent&) override {}
};

void drop_in_songs(const TempLibrary& songs, int count) {
  Lyricist lyricist;
  // Even numbers carry the word, so 5,000 songs give 2,500 matches.
  for (int n = 0; n < count; ++n) songs.drop_in(song_by(lyricist, n % 2 == 0));
}

// Each rescan gets a runner of its own, so starting and stopping it is part of the time measured.
void rescan(const TempLibrary& songs) {
  JobRunner jobs;
  start_rescan(songs.library, jobs, std::make_shared<Unheard>());
  jobs.stop();
}

double search_ms(TempLibrary& songs, const char* part) {
  // Each search asks for one hit more or less than the one before it, so that none is answered
  // with the last search's answer.
  std::uint32_t hits = 50;
  const auto search = [&] {
    // Flipping the lowest bit turns 50 into 51 and back, so the first search asks for 51. Both lie
    // far below the number of matches, which is why the assert can expect a full answer.
    hits ^= 1;
    const auto found = qlm_search::search_songs(songs.db, half_the_library, hits);
    assert(found.size() == hits);
  };
  return qlm_bench::counted(part, [&] { return qlm_bench::time_runs(30, search); }).median_ms();
}

}  // namespace

QLM_BENCHMARK(store_library) {
  using qlm_bench::report;
  TempLibrary large;
  drop_in_songs(large, 5'000);
  // The cold rescan has to come first: it fills the database that the unchanged rescans, the page
  // and the searches then rely on.
  report("store/cold rescan of 5,000 songs", qlm_bench::time_once_ms([&] { rescan(large); }), "ms", 4'000);
  report("store/unchanged rescan of 5,000 songs", qlm_bench::time_runs(5, [&] { rescan(large); }).median_ms(),
         "ms", 300);

  const auto last_page = [&] {
    // Skipping 4,800 rows and taking 200 ends exactly at song 5,000, so the page is both the last
    // one and full.
    const auto rows = songs::list_rows(large.db, songs::SongOrder::Title, 200, 4'800);
    assert(rows.size() == 200);
  };
  report("store/page of 200 songs", qlm_bench::time_runs(50, last_page).median_ms(), "ms", 5);

  constexpr double search_budget_ms = 10;
  report("store/search matching half of 5,000 songs", search_ms(large, "search of 5,000"), "ms",
         search_budget_ms);

  TempLibrary huge;
  drop_in_songs(huge, 20'000);
  rescan(huge);
  // Four times the songs are allowed three times the budget, 30 ms.
  report("store/search matching half of 20,000 songs", search_ms(huge, "search of 20,000"), "ms",
         3 * search_budget_ms);
}
