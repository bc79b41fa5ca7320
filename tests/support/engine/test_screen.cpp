/*
 * Gives a test a screen of its own on the engine and reads back what would be drawn there. The
 * constructor configures the output by request, then registers a surface under the same screen
 * name and size; frames are afterwards asked for by surface and time.
 */
#include "tests/support/engine/test_screen.h"

#include <algorithm>

namespace qlm_test {
namespace {

constexpr std::uint32_t width = 1920;
constexpr std::uint32_t height = 1080;

void require_ok(QlmStatus status) {
  if (status != QLM_OK) throw CallFailed(status, qlm_last_error());
}

}  // namespace

TestScreen::TestScreen(const TestCore& core, std::uint8_t number, pb::OutputKind kind,
                       std::uint64_t stage_theme)
    : core_(core), surface_(number) {
  // At the origin, so that a new library does not make an output of its own for the screen.
  const std::string name = fmt::format("Screen {}", number);
  output_ = core.call<pb::ConfigureOutputRequest>(
                    "screen { name: '{}' position { } size { width: {} height: {} } } kind: {} "
                    "canvas_fit: CANVAS_FIT_CONTAIN stage_theme: {}",
                    name, width, height, pb::OutputKind_Name(kind), stage_theme)
                .output();
  const QlmOutputInfo info{.output = surface_, .slot = number, .width = width, .height = height, .scale = 1};
  const QlmScreenRecord screen{.name = name.c_str()};
  require_ok(qlm_output_register(core.handle(), &info, &screen));
  // Answered only after the live thread has matched the new screen.
  core.call<pb::ListScreensRequest>();
}

std::vector<QlmQuad> TestScreen::quads_at(std::uint64_t time_ns) const {
  const QlmFrame* frame = nullptr;
  require_ok(qlm_frame_acquire(core_.handle(), surface_, time_ns, &frame));
  // Copied because the frame is the engine's, and its quads must not be read after the release.
  std::vector<QlmQuad> quads(frame->quads, frame->quads + frame->quad_count);
  qlm_frame_release(core_.handle(), frame);
  return quads;
}

std::vector<QlmQuad> TestScreen::quads() const {
  constexpr std::uint64_t a_minute_ns = 60'000'000'000;
  // Asks for the frame a minute from now, without waiting, so transitions that end sooner are over
  // in it.
  return quads_at(qlm_now_ns() + a_minute_ns);
}

std::size_t TestScreen::glyphs() const {
  return std::ranges::count_if(quads(), [](const QlmQuad& quad) {
    // A glyph quad with no resource or no opacity shows no letter, so it is not counted.
    return quad.shader == QLM_SHADER_GLYPH && quad.resource != 0 && quad.opacity > 0;
  });
}

}  // namespace qlm_test
