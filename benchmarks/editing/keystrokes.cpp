// What one keystroke or pointer move costs the engine, through the C interface.
#include "benchmarks/budget.h"
#include "tests/support/engine/sample_library.h"

namespace {

using namespace qlm_test;

constexpr int runs = 200;

// Numbers the verses from 1, so no two have the same text; verses(2) gives "Verse 1 begins..." and
// "Verse 2 begins...", each of four lines.
std::vector<std::string> verses(std::size_t count) {
  std::vector<std::string> made;
  for (std::size_t verse = 1; verse <= count; ++verse) {
    made.push_back(fmt::format(
        "Verse {} begins with a line of usual length\nAnd goes on in a second\nAnd a third\nAnd ends",
        verse));
  }
  return made;
}

// Under callgrind, the keystrokes alone are counted, as a part named `part`.
double lyrics_keystroke_ms(const TestCore& core, std::uint64_t song, const char* part) {
  // The engine itself turns the stored sections into text, so the first timed request differs from
  // the song by one letter only.
  pb::RenderSongTextRequest render;
  *render.mutable_sections() = core.call<pb::GetSongRequest>("song: {}", song).song().sections();
  auto request = message<pb::ApplySongTextRequest>("song: {} coalesce_key: 'lyrics'", song);
  request.set_text(core.call(render).text());
  const auto type = [&] {
    // The request is kept from run to run, so the text grows by a letter each time and no run
    // repeats the text before it. Each request carries the whole song, as the engine is given text
    // and not a difference.
    request.mutable_text()->push_back('a');
    core.call(request);
  };
  return qlm_bench::counted(part, [&] { return qlm_bench::time_runs(runs, type); }).median_ms();
}

}  // namespace

QLM_BENCHMARK(lyrics_keystroke) {
  TestCore core;
  const std::uint64_t song = add_song(core, sample_song("Edited", verses(6)));
  qlm_bench::report("editing/lyrics keystroke", lyrics_keystroke_ms(core, song, "lyrics keystroke"), "ms", 1);

  // The edited song comes first and 39 others fill the playlist. The second measurement reads the
  // song again, so it starts from the letters that the first one left in it.
  std::vector items{song_item(song)};
  while (items.size() < 40) items.push_back(song_item(add_song(core, sample_song("Other", verses(6)))));
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Sunday", items));
  qlm_bench::report("editing/lyrics keystroke in a live playlist of 40",
                    lyrics_keystroke_ms(core, song, "lyrics keystroke in a live playlist"), "ms", 5);
}

QLM_BENCHMARK(stage_of_a_long_show) {
  TestCore core;
  const std::uint64_t show = add_show(core, "Long", verses(200));

  auto typing = message<pb::ApplyEditRequest>(
      "document { show: {} } coalesce_key: 'typing' ops { type_in_box { slide_index: 100 element { kind: "
      "STAGE_ELEMENT_KIND_TEXT } } }",
      show);
  const auto type = [&] {
    // The words grow too: the first run sends "a", the second "aa". Slide index 100 lies in the
    // middle of the show.
    typing.mutable_ops(0)->mutable_type_in_box()->mutable_words()->push_back('a');
    core.call(typing);
  };
  qlm_bench::report("editing/type_in_box on 200 slides", qlm_bench::time_runs(runs, type).median_ms(), "ms",
                    2);

  // A drag asks about the same rectangle in each run, so this request can be const where the
  // typing one cannot.
  const auto drag = message<pb::SnapRectRequest>(
      "document { show: {} } slide_index: 100 snap: true grid: true rect { x: 0.3 y: 0.3 w: 0.2 h: 0.2 }",
      show);
  qlm_bench::report("editing/snap_rect on 200 slides",
                    qlm_bench::time_runs(runs, [&] { core.call(drag); }).median_ms(), "ms", 2);
}
