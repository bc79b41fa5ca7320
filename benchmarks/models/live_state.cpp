// What a take costs the console's model with a very long service list.
#include <fmt/format.h>

#include <stdexcept>

#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/live/live_model.h"
#include "tests/support/engine/sample_library.h"

namespace {

constexpr int sections = 50;
constexpr int rowsPerSection = 10;
constexpr int rows = sections * rowsPerSection;

// The same ten songs are put into each of the 50 groups, so the list has 500 rows while the
// library gains only ten songs.
std::uint64_t addLongPlaylist(const qlm_test::TestCore& engine) {
  std::vector<pb::PlaylistItem> songs;
  for (int number = 0; number < rowsPerSection; ++number) {
    songs.push_back(qlm_test::song_item(qlm_test::add_song(engine, fmt::format("Song {}", number))));
  }
  std::vector<pb::PlaylistItem> groups;
  for (int number = 0; number < sections; ++number) {
    groups.push_back(qlm_test::group_item(fmt::format("Part {}", number), songs));
  }
  return qlm_test::add_playlist(engine, "Festival", groups);
}

}  // namespace

QLM_BENCHMARK(live_state_to_rows) {
  const qlm_test::TestCore engine;
  qlm::Core core(engine.handle());
  qlm::LiveModel live(core);
  const std::uint64_t playlist = addLongPlaylist(engine);
  live.catalogue.openPlaylist(playlist);
  // Only the songs count as rows here, not the group headings: 50 times 10 is 500. A shorter list
  // would make the figure look better than it is.
  if (live.playlist.rowCount() != rows) throw std::runtime_error("the playlist did not open");
  live.outline.toggleSection(std::get<qlm::ServiceListSectionNode>(live.outline.serviceRows->front()));
  live.selection.select({0});

  // The event is parsed once, outside the timing, and then changed in place through a reference,
  // so a run pays for setting two fields and applying it.
  auto event = qlm_test::message<pb::Event>(
      "live_state_changed { live_playlist: {} on_air { playlist: {} } next_take { words { } } "
      "layers { kind: LAYER_KIND_BACKGROUND } layers { kind: LAYER_KIND_SLIDE active: true } }",
      playlist, playlist);
  pb::LiveStateChanged& state = *event.mutable_live_state_changed();
  int cue = 0;
  // Every event moves the cue, so each one rebuilds the rows and moves the selection.
  const auto timings = qlm_bench::time_runs(rows, [&] {
    state.set_item_index(cue);
    // The increment waits until both fields are set, so the live item and the one on air agree: 0
    // and 0 in the first run, 1 and 1 in the next.
    state.mutable_on_air()->set_item_index(cue++);
    live.apply(event);
  });
  qlm_bench::report("models/live state to rebuilt rows, 500 rows", timings.median_ms(), "ms", 2);
}
