// From the operator's Next to frames with the new words, on an audience and a stage output.
#include <fmt/format.h>

#include "benchmarks/budget.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_screen.h"

namespace {

using namespace qlm_test;

constexpr int slide_count = 400;
// Sung over and over, so that after the first round every glyph is known.
constexpr int verse_count = 3;

// Four sung lines a slide. Glyphs are kept by size, so a new size makes every one of them new.
std::uint64_t add_lyrics(const TestCore& core, bool each_at_its_own_size) {
  pb::UpsertShowRequest request;
  request.mutable_show()->set_title("Lyrics");
  for (int index = 0; index < slide_count; ++index) {
    pb::Slide& slide = *request.mutable_show()->add_slides();
    if (each_at_its_own_size) slide.mutable_style()->set_size(0.6F + 0.0005F * static_cast<float>(index));
    pb::TextElement& box = *slide.add_elements()->mutable_text();
    box.set_role(pb::TEXT_ROLE_LYRICS);
    box.mutable_content()->set_static_text(
        fmt::format("Be thou my vision, O Lord of my heart\nNaught be all else to me, save that thou art\n"
                    "Thou my best thought, by day or by night\nWaking or sleeping, verse {}",
                    index % verse_count));
  }
  return core.call(request).show();
}

class Service {
 public:
  explicit Service(bool each_at_its_own_size) {
    core_.call<pb::SetLivePlaylistRequest>(
        "playlist: {}", add_playlist(core_, "Sunday", {show_item(add_lyrics(core_, each_at_its_own_size))}));
  }

  double next_p99_ms() const {
    core_.call<pb::GoToRequest>();
    const auto take = [&] {
      core_.call<pb::NextRequest>();
      benchmark::DoNotOptimize(wall_.glyphs() + stage_.glyphs());
    };
    return qlm_bench::time_runs(slide_count - 1, take).percentile_ms(99);
  }

 private:
  TestCore core_;
  TestScreen wall_{core_, 1, pb::OUTPUT_KIND_AUDIENCE};
  TestScreen stage_{core_, 2, pb::OUTPUT_KIND_STAGE};
};

}  // namespace

QLM_BENCHMARK(next_with_known_glyphs) {
  const Service service(false);
  service.next_p99_ms();
  qlm_bench::report("live/next to a frame, known glyphs, p99", service.next_p99_ms(), "ms", 1);
}

QLM_BENCHMARK(next_with_new_glyphs) {
  qlm_bench::report("live/next to a frame, new glyphs, p99", Service(true).next_p99_ms(), "ms", 5);
}
