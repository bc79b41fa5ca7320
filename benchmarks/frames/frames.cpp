// The frame path as a renderer meets it, through the C interface.

#include <fmt/format.h>

#include <random>

#include "benchmarks/allocation_hook.h"
#include "benchmarks/budget.h"
#include "tests/support/engine/sample_library.h"

namespace {

thread_local std::uint64_t allocations = 0;

constexpr std::uint64_t surface = 1;

// A song on air, on one audience screen.
class Wall {
 public:
  explicit Wall(const std::vector<std::string>& verses) {
    const QlmOutputInfo info{.output = surface, .width = 1920, .height = 1080, .scale = 1};
    const QlmScreenRecord screen{.name = "Wall"};
    qlm_output_register(core_.handle(), &info, &screen);
    core_.call<pb::ConfigureOutputRequest>(
        "screen { name: 'Wall' position { } size { width: 1920 height: 1080 } } kind: OUTPUT_KIND_AUDIENCE "
        "canvas_fit: CANVAS_FIT_CONTAIN");
    const auto song = add_song(core_, qlm_test::sample_song("Hymn", verses));
    core_.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                           add_playlist(core_, "Sunday", {qlm_test::song_item(song)}));
  }

  // Lets go of the events too, or the fixture's own log would be what grows.
  void next() {
    core_.call<pb::NextRequest>();
    core_.events().clear();
  }

  // Answers how many quads the frame had, once any transition is over.
  std::uint32_t draw() {
    constexpr std::uint64_t minute_ns = 60'000'000'000;
    const QlmFrame* frame = nullptr;
    if (qlm_frame_acquire(core_.handle(), surface, qlm_now_ns() + minute_ns, &frame) != QLM_OK) std::abort();
    const std::uint32_t quads = frame->quad_count;
    qlm_frame_release(core_.handle(), frame);
    return quads;
  }

 private:
  qlm_test::TestCore core_;
};

// Four lines of letters, the same for the same seed, in words of `word` letters.
std::string verse(unsigned seed, unsigned letters, unsigned word = 5) {
  std::minstd_rand random(seed + 1);
  std::string words;
  for (unsigned letter = 1; letter <= letters; ++letter) {
    words += static_cast<char>((random() % 8 == 0 ? 'A' : 'a') + random() % 26);
    if (letter == letters) break;
    if (letter % (letters / 4 + 1) == 0) {
      words += '\n';
    } else if (letter % word == 0) {
      words += ' ';
    }
  }
  return words;
}

}  // namespace

QLM_BENCHMARK(acquire_and_release) {
  constexpr unsigned wanted_quads = 500;
  // Words that do not fit at the smallest size run off the slide and are not drawn, so the verses
  // are of long words, which waste less of each line, and go a little past the count wanted.
  std::vector<std::string> verses;
  for (unsigned letters = 20; letters <= wanted_quads + 40; letters += 4) verses.push_back(verse(0, letters, 10));
  Wall wall(verses);
  // How many quads a letter makes depends on the theme's effects.
  for (std::size_t slide = 0; slide < verses.size() && wall.draw() < wanted_quads; ++slide) wall.next();

  qlm_bench::listen_to_allocations([] { ++allocations; });
  const std::uint64_t before = allocations;
  const std::uint32_t quads = wall.draw();
  const std::uint64_t allocated = allocations - before;
  qlm_bench::listen_to_allocations(nullptr);
  qlm_bench::report("frames/quads in the measured frame", quads, "quads", wanted_quads,
                    qlm_bench::Bound::at_least);
  qlm_bench::report("frames/acquire and release",
                    qlm_bench::time_runs(5'000, [&] { wall.draw(); }).median_us(), "us", 50);
  qlm_bench::report("frames/allocations in acquire and release", static_cast<double>(allocated), "calls", 0);
}

// Verses of many lengths shrink to many sizes, so nearly every slide needs new glyphs.
QLM_BENCHMARK(long_service_memory) {
  constexpr unsigned slides = 2'000;
  constexpr unsigned warm_slides = 100;
  std::vector<std::string> verses;
  for (unsigned slide = 0; slide < slides; ++slide) verses.push_back(verse(slide, 60 + slide * 37 % 240));
  Wall wall(verses);

  double warm_mib = 0;
  for (unsigned slide = 1; slide < slides; ++slide) {
    wall.next();
    wall.draw();
    if (slide == warm_slides) warm_mib = qlm_bench::resident_mib();
  }
  qlm_bench::report("frames/memory growth from slide 100 to 2,000", qlm_bench::resident_mib() - warm_mib,
                    "MiB", 64);
}
