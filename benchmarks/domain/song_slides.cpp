/*
 * Times how long the slides of 100 made-up hymns take to derive under the default theme. The hymns
 * and the resolved theme are made once, outside the timed runs, so the figure is of the derivation
 * alone.
 */
#include "core/qlm-domain/song/song_slides.h"

#include <fmt/format.h>

#include "benchmarks/budget.h"
#include "core/qlm-domain/theme/resolved_theme.h"

namespace {

using namespace qlm_domain;

// Six verses of six lines with a chorus after each: eighteen slides.
Song hymn(std::uint64_t number) {
  Song song{.id = SongId{number},
            .title = fmt::format("Hymn {}", number),
            .authors = {"A. Writer"},
            .copyright = "Hymns Ltd"};
  const std::string line = "A line of about the length that hymns have";
  song.sections.assign(6, {.lines = std::vector(6, line)});
  song.sections.push_back({.label = {SectionKind::Chorus}, .lines = std::vector(4, line)});
  song.normalize();
  // Sections are named by id: 1 to 6 are the verses and 7 is the chorus, which was added last.
  song.arrangements = {{.section_ids = {1, 7, 2, 7, 3, 7, 4, 7, 5, 7, 6, 7}}};
  return song;
}

}  // namespace

QLM_BENCHMARK(song_slides) {
  std::vector<Song> songs;
  for (std::uint64_t number = 1; number <= 100; ++number) songs.push_back(hymn(number));
  const ResolvedTheme look = theme::resolve(Theme::default_presentation());
  const auto timings = qlm_bench::time_runs(50, [&] {
    // Without DoNotOptimize the compiler could drop slides that nobody reads.
    for (const Song& song : songs) benchmark::DoNotOptimize(derive_slides_with_origins(song, 0, look));
  });
  qlm_bench::report("domain/slides of 100 songs", timings.median_ms(), "ms", 5);
}
