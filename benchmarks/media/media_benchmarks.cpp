// Thumbnails, hashing, and an album dropped into a hot folder during a service.
#include <fmt/format.h>

#include <thread>

#include "benchmarks/budget.h"
#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-store/media/identity.h"
#include "core/qlm-store/media/media_files.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/engine/test_screen.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace qlm_test;
using namespace std::chrono_literals;
using qlm_store::media::mebibyte;

constexpr int album_size = 2000;
constexpr int slide_count = 50;

// With grain, so that it is as large as a camera's: about 10 MB.
std::filesystem::path make_photograph(const std::filesystem::path& path) {
  // 6000 by 4000 is the 24 megapixels that the thumbnail figure is reported for.
  run_program({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=6000x4000,noise=alls=8",
               "-frames:v", "1", "-q:v", "2", path});
  return path;
}

// Decoders ignore what follows a JPEG's end, which makes each a different file cheaply.
void make_album(const TempDir& folder) {
  // The picture is encoded once and read back as bytes, so the other files cost only a write:
  // album/7.jpg is those bytes followed by "7".
  const std::string picture = qlm_base::read_file(make_picture(folder / "model.jpg", "teal", 1920, 1080));
  for (int index = 0; index < album_size; ++index)
    folder.write(fmt::format("album/{}.jpg", index), picture + std::to_string(index));
}

// The count must match exactly, so the library may hold no other media: with one extra row, the
// loop that waits on this would run past 2,000 and not end.
bool has_whole_album(const TestCore& core) {
  return core.handle()->dispatcher.db()->query("SELECT count(*) FROM media").value<int>() == album_size;
}

}  // namespace

QLM_BENCHMARK(thumbnail_of_a_photograph) {
  const TestCore core;
  const qlm_domain::MediaId id{add_media(core, make_photograph(core.folder() / "photograph.jpg"))};
  qlm_ffi::LiveDispatcher& engine = core.handle()->dispatcher;
  // Work left over from adding the photograph would otherwise compete with the timed runs for the
  // processor.
  engine.io_pool().wait_until_idle(1min);
  const auto timings = qlm_bench::time_runs(9, [&] { engine.media().upkeep.thumbnail_now(id); });
  qlm_bench::report("media/thumbnail of a 24-megapixel JPEG", timings.median_ms(), "ms", 150);
}

QLM_BENCHMARK(full_hash_from_the_page_cache) {
  const TempDir folder;
  const std::size_t size = 512 * mebibyte;
  const auto file = folder.write("film", std::string(size, 'x'));
  const auto timings =
      qlm_bench::time_runs(5, [&] { benchmark::DoNotOptimize(qlm_store::media::full_hash(file)); });
  // Bytes per millisecond divided by a million is GB/s: 536,870,912 bytes in 200 ms come to about
  // 2.7. More is better, so 2 is a floor.
  qlm_bench::report("media/full hash", size / timings.median_ms() / 1e6, "GB/s", 2,
                    qlm_bench::Bound::at_least);
}

QLM_BENCHMARK(album_dropped_during_a_service) {
  const TestCore core;
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  const std::uint64_t show = add_show(core, "Lyrics", {slide_count, "Be thou my vision\nO Lord of my heart"});
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Sunday", {show_item(show)}));
  make_album(core.folder());

  qlm_bench::Timings takes;
  const double catalogued_ms = qlm_bench::time_once_ms([&] {
    // The copy is inside the timed span, so the catalogued figure includes it. Copying a directory
    // with no options takes the files directly in it, which is all the album has.
    std::filesystem::copy(core.folder() / "album", core.root() / "media");
    for (int take = 0; !has_whole_album(core); ++take) {
      // From the first of 50 slides, 49 nexts reach the last, so takes 0, 49, 98 and so on go back
      // to the start first. The jump comes before the clock starts and is no part of a take.
      if (take % (slide_count - 1) == 0) core.call<pb::GoToRequest>();
      const auto start = std::chrono::steady_clock::now();
      core.call<pb::NextRequest>();
      // Reading the screen's glyphs before the clock stops makes the take last until there is
      // something drawn, not just until the call returns.
      benchmark::DoNotOptimize(wall.glyphs());
      takes.add(std::chrono::steady_clock::now() - start);
      std::this_thread::sleep_for(5ms);
    }
  });
  qlm_bench::report("media/2,000 pictures in a hot folder catalogued", catalogued_ms / 1000, "s", 10);
  qlm_bench::report("media/next to a frame meanwhile, p99", takes.percentile_ms(99), "ms", 1);
}
