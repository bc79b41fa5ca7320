/*
 * Plays a film on the audience output while slides dissolve over it, then reports late frames,
 * allocations on the render thread and memory growth; a second benchmark times seeks in a film
 * made the same way. The renderer writes its figures to two CSV files, which are read back by
 * column. The stages must keep their order: a warm-up, a short stretch with the allocation hook,
 * then the measured takes. The trace is read only after the host has stopped.
 */
#include <sys/prctl.h>

#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

#include "benchmarks/allocation_hook.h"
#include "benchmarks/budget.h"
#include "core/qlm-base/clock.h"
#include "core/qlm-base/text/text.h"
#include "render/output/fixture_plan.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/outputs/on_air.h"

namespace {

using namespace std::chrono_literals;
using namespace qlm_test;

// Atomic because the hook adds to it from the render thread while the benchmark's own thread reads
// it.
std::atomic<int> renderThreadAllocations = 0;

bool isRenderThread() {
  // Linux thread names take at most 16 bytes with the closing zero, which is the room `prctl`
  // needs. Nothing here allocates, as this runs inside the allocation hook.
  std::array<char, 16> name{};
  prctl(PR_GET_NAME, name.data());
  return std::string_view(name.data()) == "mg.render";
}

// Moving detail at a bit rate like that of a real motion background.
std::filesystem::path makeFullHdFilm(const TempDir& folder) {
  return make_video(folder / "film.mp4", {.colours = {"navy", "teal", "maroon", "olive"},
                                          .width = 1920,
                                          .height = 1080,
                                          .filter = "noise=alls=12:allf=t",
                                          .output_options = {"-b:v", "8M"}});
}

// Takes the slides of a show in turn, one a second.
void runSlides(const OnAir& service, std::uint64_t show, int takes) {
  for (int take = 0; take < takes; ++take) {
    service.showSlide(show, take % 2);
    // A local event loop passes the second, so that Qt's events on this thread are still served; a
    // plain sleep would hold them up.
    QEventLoop loop;
    QTimer::singleShot(1s, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// One column of a CSV file that the renderer wrote.
std::vector<double> column(const std::filesystem::path& file, std::size_t index) {
  const std::string text = qlm_base::read_file(file);
  std::vector<double> values;
  for (const std::string_view line : qlm_base::split(text, "\n")) {
    // Only lines that begin with a digit are read, which passes over a heading and the empty piece
    // after the last line break.
    if (!line.empty() && qlm_base::is_ascii_digit(line.front())) {
      values.push_back(std::stod(std::string(qlm_base::split(line, ",").at(index))));
    }
  }
  return values;
}

}  // namespace

QLM_BENCHMARK(video_under_dissolving_words) {
  // Columns are counted from nought, so this is the eleventh.
  constexpr std::size_t droppedColumn = 10;
  constexpr std::size_t residentColumn = 3;
  constexpr int measuredTakes = 15;

  const TempDir folder;
  const std::string films[] = {makeFullHdFilm(folder)};
  // Measured as an operator would watch it: with the figures drawn over the picture.
  qputenv("QLM_RENDER_HUD", "1");
  qputenv("QLM_RENDER_TRACE", (folder / "trace.csv").c_str());
  qputenv("QLM_RENDER_SAMPLES", (folder / "samples.csv").c_str());
  // The variables are set only while this is built, so that later benchmarks in the process do not
  // write to the same files.
  OnAir service;
  qunsetenv("QLM_RENDER_HUD");
  qunsetenv("QLM_RENDER_TRACE");
  qunsetenv("QLM_RENDER_SAMPLES");
  const qlm::FixturePlan plan = qlm::FixturePlan::make(films, service.host.openOutputs(), {});
  if (plan.assignments.size() != 1 || plan.assignments.front().identity != service.audience)
    throw std::runtime_error("the film found no audience screen");
  service.useTransition("kind: TRANSITION_KIND_DISSOLVE duration_ns: 400000000");
  const auto show = add_show(service.core, "Hymn",
                             {"Amazing grace, how sweet the sound\nThat saved a wretch like me",
                              "I once was lost, but now am found\nWas blind, but now I see"});
  service.playBackground(service.import(plan.assignments.front().path));

  runSlides(service, show, 3);
  qlm_bench::listen_to_allocations([] {
    if (isRenderThread()) ++renderThreadAllocations;
  });
  runSlides(service, show, 2);
  qlm_bench::listen_to_allocations(nullptr);
  // The number of frames reported so far serves as an index into the trace, so that the rows of
  // the warm-up and of the allocation count are left out.
  const std::uint64_t warmUpFrames = service.stats().reported;
  runSlides(service, show, measuredTakes);
  const std::vector<double> resident = column(folder / "samples.csv", residentColumn);
  service.host.stop();

  const std::vector<double> dropped = column(folder / "trace.csv", droppedColumn);
  // The share is of frames lost and shown together: 3 lost beside 450 rows gives 100 * 3 / 453,
  // about 0.66%.
  const double lost = std::accumulate(dropped.begin() + warmUpFrames, dropped.end(), 0.0);
  qlm_bench::report("render/late frames, 1080p30 under dissolving words",
                    100 * lost / (lost + dropped.size() - warmUpFrames), "%", 1);
  qlm_bench::report("render/allocations on the frame path", renderThreadAllocations, "in 2 s", 0);
  // Growth is taken over the end of the run: -15 / 2 is -7, so the last sample is compared with
  // the seventh from the end, and at least seven are needed.
  qlm_bench::report("render/memory growth on air",
                    (resident.back() - resident.end()[-measuredTakes / 2]) / (1 << 20), "MiB", 32);
}

QLM_BENCHMARK(video_seek) {
  const TempDir folder;
  qlm::VideoSource source(makeFullHdFilm(folder));
  // The end of a group of pictures is the furthest from a keyframe.
  const auto timings = qlm_bench::time_runs(21, [&, run = 0ULL]() mutable {
    const QlmVideoCue cue{.target_position_ns = ++run % 2 == 0 ? 950'000'000U : 3'950'000'000U, .rate = 1};
    benchmark::DoNotOptimize(source.awaitFrame(cue, 0, qlm_base::now_ns() + 5'000'000'000));
  });
  qlm_bench::report("render/seek to first picture, 1080p", timings.median_ms(), "ms", 150);
}
