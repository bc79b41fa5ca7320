/*
 * Times the drawing of 64 slide thumbnails asked for in one request, then measures how far
 * resident memory grows as previews of new shows keep coming. One core serves the whole run, so
 * the order counts: the cold run has to be the first request, the warm runs send that same request
 * again, and the memory baseline is read after both.
 */
#include "benchmarks/budget.h"
#include "render/preview/metal_preview.h"
#include "tests/support/engine/sample_library.h"

namespace {

using namespace qlm_test;

constexpr int batchSize = 64;

// The thumbnails of a show whose words no earlier show had.
pb::RenderPreviewsRequest freshBatch(const TestCore& core, int number) {
  std::vector<std::string> slides;
  for (int slide = 0; slide < batchSize; ++slide) {
    // Batch number and slide index both go into the words, so slide 5 of batch 3 reads "Psalm 3,
    // verse 5" and no other slide of the run has that text.
    slides.push_back(
        fmt::format("Psalm {}, verse {}\nThe Lord is my shepherd; I shall not want", number, slide));
  }
  auto request = message<pb::RenderPreviewsRequest>("document { show: {} } width: 384 height: 216",
                                                    add_show(core, "Psalm", slides));
  for (int slide = 0; slide < batchSize; ++slide) request.add_slide_indices(slide);
  return request;
}

}  // namespace

QLM_BENCHMARK(previews) {
  const TestCore core;
  qlm::MetalPreview::registerWith(core.handle());
  const pb::RenderPreviewsRequest first = freshBatch(core, 0);
  const auto render = [&] { benchmark::DoNotOptimize(core.call(first)); };
  // Under callgrind the cold batch is counted alone, as a part of its own.
  const auto cold = [&] { qlm_bench::counted("cold previews", render); };
  qlm_bench::report("render/64 previews of 384 x 216, cold", qlm_bench::time_once_ms(cold), "ms", 1000);
  qlm_bench::report("render/64 previews of 384 x 216, warm", qlm_bench::time_runs(9, render).median_ms(),
                    "ms", 20);

  constexpr int settlingBatches = 4;
  for (int batch = 1; batch <= settlingBatches; ++batch) core.call(freshBatch(core, batch));
  const double settledMib = qlm_bench::resident_mib();
  // 2048 / 64 gives 32 batches, numbered 5 to 36, so none repeats the words of the settling
  // batches.
  for (int batch = 1; batch <= 2048 / batchSize; ++batch)
    core.call(freshBatch(core, settlingBatches + batch));
  qlm_bench::report("render/memory growth over 2,000 previews", qlm_bench::resident_mib() - settledMib, "MiB",
                    16);
}
