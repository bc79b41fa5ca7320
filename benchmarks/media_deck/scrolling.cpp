// What a frame costs while a deck of 2,000 pictures scrolls, and the memory that their thumbnails take.
#include <QImage>
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "app/kit/lists/item_view.h"
#include "app/media/deck/media_deck.h"
#include "benchmarks/budget.h"
#include "core/qlm-base/files.h"
#include "models/client/core.h"
#include "models/live/live_model.h"
#include "models/media/media_deck_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "platform/strings.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/ui/driver.h"

namespace {

constexpr int files = 2'000;
constexpr int pixelsPerFrame = 120;
constexpr double mebibyte = 1 << 20;

// One picture with a different tail each time, since the library keeps equal files only once.
void importPictures(const qlm_test::TestCore& engine) {
  const std::string picture =
      qlm_base::read_file(qlm_test::make_picture(engine.folder() / "seed.jpg", "teal", 1280, 720));
  pb::ImportMediaRequest request;
  for (int number = 0; number < files; ++number) {
    const auto path = engine.folder() / fmt::format("photograph {}.jpg", number);
    qlm_base::File::create(path).write(picture + std::to_string(number));
    request.add_source_paths(path.string());
  }
  engine.call(request);
}

}  // namespace

QLM_BENCHMARK(media_deck_scroll) {
  const qlm_test::TestCore engine;
  importPictures(engine);
  qlm::Core core(engine.handle());
  const qlm::LiveModel live(core);
  qlm::MediaDeckModel deck(core);
  qlm::MediaThumbnailLoader thumbnails(qlm::fromPath(engine.root()),
                                       qlm::qs(engine.call<pb::GetCacheDirRequest>().cache_dir()));
  qlm::Published<std::uint64_t> selected;
  deck.reload();
  if (std::ssize(deck.rows()) != files) throw std::runtime_error("the pictures were not all imported");
  // The library reads new files in the background, and until then their tiles are dimmed and marked:
  // the frames are those of a settled deck, however slowly the run goes.
  const auto settled = [&] {
    return std::ranges::all_of(deck.rows(), [](const qlm::MediaRow& row) { return row.isPlayable(); });
  };
  for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5); !settled();) {
    if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("the pictures were never all read");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    deck.reload();
  }

  qlm_test::UiDriver ui;
  ui.show(qlm::mediaDeck(deck, thumbnails, live, selected, {}), {500, 900});
  auto& grid = dynamic_cast<qlm::ui::ItemView&>(*ui.widget("media-deck-rows"));
  qlm_bench::Timings frames;
  qsizetype mostCached = 0;
  qlm_bench::counted("media deck scroll frames", [&] {
    for (int position = 0; position < grid.maximumPosition(); position += pixelsPerFrame) {
      // Painted twice: as the new tiles come into view, and again when their pictures have arrived.
      grid.scrollTo(position);
      for (int paint = 0; paint < 2; ++paint) {
        const auto start = std::chrono::steady_clock::now();
        grid.repaint();
        frames.add(std::chrono::steady_clock::now() - start);
        // The wait for the thumbnail threads is no part of a frame.
        qlm_bench::pause_counting();
        grid.setUpdatesEnabled(false);
        if (!ui.waitUntil([&] { return thumbnails.isIdle(); })) throw std::runtime_error("thumbnails stalled");
        grid.setUpdatesEnabled(true);
        qlm_bench::resume_counting();
      }
      mostCached = std::max(mostCached, thumbnails.cachedBytes());
    }
  });
  qlm_bench::report("media deck/scroll frame among 2,000, p95", frames.percentile_ms(95), "ms", 8);
  qlm_bench::report("media deck/thumbnail memory", static_cast<double>(mostCached) / mebibyte, "MiB",
                    qlm::MediaThumbnailLoader::cacheBytes / mebibyte);
}
