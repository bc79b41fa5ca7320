/*
 * Checks how the output host opens, places, closes and mirrors windows as screens and filters
 * change, and how one frame is rendered to a PNG without a window. The fixture gives the engine a
 * plain orange clear colour, so one pixel tells whether an output is drawing. Screens are
 * unplugged and plugged in with xrandr, and since the host learns of that later, those checks
 * poll. Filter and placement changes take effect only once the host is told to apply them again.
 */
#include "render/output/output_host.h"

#include <gmock/gmock.h>

#include <QWidget>

#include "render/lent_frame.h"
#include "render/output/output_window.h"
#include "render/preview/offscreen.h"
#include "tests/support/colour_match.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/outputs/audience_screen.h"

namespace qlm {
namespace {

using namespace qlm_test;

constexpr ClearColor orange{1, 0.5, 0};
// The clear colour is linear and the screen is sRGB: linear 0.5 becomes about 0.735, which is 188
// of 255.
const QColor orangeOnScreen(255, 188, 0);

bool audienceShows(const QColor& colour) {
  // Two steps of tolerance leave room for rounding in that conversion.
  return eventually([&] { return is_near(audiencePixel(), colour, 2); });
}

class Outputs : public testing::Test {
 protected:
  // The engine starts with the logo up, and it would cover the clear colour once it uploads.
  Outputs() {
    core.call<pb::LogoRequest>("logo_shown: false");
    host.setClearColorOverride(orange);
  }

  TestCore core;
  // Uses the core's handle, so it is declared after the core and destroyed before it.
  OutputHost host{core.handle()};
  const ScreenIdentity audience = audienceIdentity();
};

TEST_F(Outputs, CoverTheSecondScreenAndAccountForEveryFrame) {
  const auto trace = core.folder() / "trace.csv";
  qputenv("QLM_RENDER_TRACE", trace.c_str());
  qputenv("QLM_RENDER_HUD", "1");
  host.start();
  // Unset as soon as start() returns, so later tests in this process don't get a trace or an
  // overlay.
  qunsetenv("QLM_RENDER_TRACE");
  qunsetenv("QLM_RENDER_HUD");

  EXPECT_THAT(host.openOutputs(), testing::ElementsAre(audience));
  EXPECT_EQ(host.openOutput(audience.hashBytes()), audience.outputID());
  ASSERT_TRUE(audienceShows(orangeOnScreen));
  // The last pixel of a 1920x1080 screen, so the window reaches the far corner.
  EXPECT_THAT(audiencePixel(1919, 1079), IsNear(orangeOnScreen, 2));
  // The panel darkens the orange without hiding it: in linear light 170 is about 0.40 and 124
  // about 0.20, each 0.4 of the clear colour.
  EXPECT_THAT(audiencePixel(10, 10), IsNear(QColor(170, 124, 0), 2)) << "the overlay's panel";
  EXPECT_THAT(audiencePixel(16, 20), IsNear(Qt::white, 2)) << "the stem of its first letter";

  OutputWindow& window = *host.window(audience.displayID);
  // The window accepts the close but stays up.
  EXPECT_TRUE(window.close()) << "or the application could not quit";
  EXPECT_TRUE(window.isVisible());

  // Stopped before the counts are read, so no frame is still between being acquired and being
  // reported.
  host.stop();
  const OutputStats stats = host.stats(audience.displayID).value();
  EXPECT_GT(stats.presented, 0U);
  EXPECT_EQ(stats.reported, stats.acquired);
  EXPECT_EQ(stats.reportedDropped, stats.dropped);
  // One line for each reported frame, and two more.
  EXPECT_EQ(std::ranges::count(qlm_base::read_file(trace), '\n'), 2 + stats.reported);
  // Not found means that stop() has already unregistered the output.
  EXPECT_EQ(qlm_output_unregister(core.handle(), audience.outputID()), QLM_ERR_NOT_FOUND);
}

TEST_F(Outputs, StandOverOrUnderTheConsoleAndLeaveItTheKeyboard) {
  QWidget console;
  console.setPalette(QPalette(Qt::blue, Qt::blue));
  // The audience screen starts at x = 1920, so the console covers 480 to 1380 across and 200 to
  // 800 down on it. The point (960, 500) lies inside.
  console.setGeometry(2400, 200, 900, 600);
  console.show();
  ASSERT_TRUE(eventually([&] { return console.isActiveWindow(); }));
  const auto consoleIsSeen = [] { return is_near(audiencePixel(960, 500), Qt::blue); };

  host.start();
  // Going back to cover at the end tests the change in both directions.
  for (const OutputPlacement placement :
       {OutputPlacement::cover, OutputPlacement::background, OutputPlacement::cover}) {
    // Captured by value, because the host keeps the function after this round of the loop is over.
    host.placement = [placement](const QScreen&) { return placement; };
    host.refreshPlacements();
    EXPECT_TRUE(eventually([&] { return consoleIsSeen() == (placement == OutputPlacement::background); }));
    EXPECT_TRUE(audienceShows(orangeOnScreen));
    // A window that took the focus when raised would take the operator's keys with it.
    EXPECT_TRUE(console.isActiveWindow());
  }
}

TEST_F(Outputs, FollowAScreenThatIsUnpluggedAndComesBackInAnotherMode) {
  host.screenFilter = OutputSettings{.includeMenuBarScreen = true}.screenFilter();
  host.start();
  ASSERT_EQ(host.openOutputs().size(), 2U);
  // Kept only to compare at the end: the screen that stays plugged in must keep the very same
  // window.
  const OutputWindow* other = host.window(ScreenIdentity::readAll().front().displayID);

  // Comes back smaller first and then at full size, so the new window can't rely on the old mode.
  for (const char* mode : {"1280/500x720/300+1920+0", "1920/500x1080/300+1920+0"}) {
    run_program({"xrandr", "--delmonitor", "R"});
    EXPECT_TRUE(eventually([&] { return host.openOutputs().size() == 1; }));
    run_program({"xrandr", "--setmonitor", "R", mode, "none"});
    EXPECT_TRUE(eventually([&] { return host.openOutput(audience.hashBytes()).has_value(); }));
  }
  EXPECT_TRUE(audienceShows(orangeOnScreen));
  EXPECT_EQ(host.window(ScreenIdentity::readAll().front().displayID), other);
}

TEST_F(Outputs, HoldBackAnOutputThatTheEngineWillNotLetGo) {
  host.start();
  // A frame still on loan keeps the engine from releasing the output, which is the state this test
  // needs.
  auto borrowed = acquireFrame(core.handle(), audience.outputID(), 0);
  ASSERT_TRUE(borrowed.has_value());
  host.screenFilter = [](const QScreen&) { return false; };
  host.reapplyScreenFilter();
  EXPECT_EQ(host.stuckOutputCount(), 1);

  host.screenFilter = OutputSettings().screenFilter();
  host.reapplyScreenFilter();
  // The filter wants the screen again, but it must stay closed while the old output is stuck.
  EXPECT_THAT(host.openOutputs(), testing::IsEmpty());
  // Gives the frame back. The next reapply can then release the output and open it anew.
  borrowed->reset();
  host.reapplyScreenFilter();
  EXPECT_EQ(host.stuckOutputCount(), 0);
  EXPECT_TRUE(audienceShows(orangeOnScreen));
}

TEST_F(Outputs, AreMirroredSmallAndLive) {
  host.start();
  host.setMirroredOutput(audience.outputID());
  // A reference to the mirror's own image, so each poll below sees its latest content.
  const QImage& picture = host.mirror().picture();
  const auto mirrors = [&](const QColor& colour) {
    return eventually([&] { return !picture.isNull() && is_near(picture.pixelColor(9, 9), colour, 2); });
  };
  ASSERT_TRUE(mirrors(orangeOnScreen));
  // A third of 1920x1080 in each direction.
  EXPECT_EQ(picture.size(), QSize(640, 360));
  host.setClearColorOverride(ClearColor{0, 0, 1});
  EXPECT_TRUE(mirrors(Qt::blue));
  // The picture no longer changes here, so the count of shown frames is what proves that the
  // mirror is still live.
  EXPECT_TRUE(eventually(
      [&, shown = host.mirror().stats().shown] { return host.mirror().stats().shown > shown + 5; }));

  host.setMirroredOutput(std::nullopt);
  // Not polled: the picture has to be gone when the call returns.
  EXPECT_TRUE(picture.isNull());
}

TEST(Offscreen, WritesTheSlideOnAirToAPngAndAlwaysRemovesItsOutput) {
  TestCore core;
  // Captures nothing, so that it can be passed as a plain C callback. The core comes in through
  // the user pointer instead.
  const auto showSlide = [](QlmCore*, std::uint64_t, void* user) {
    const auto& core = *static_cast<TestCore*>(user);
    core.call<pb::ShowSlideRequest>("document { show: {} } layer: LAYER_KIND_SLIDE",
                                    add_show(core, "Welcome"));
    return QLM_OK;
  };
  const auto refuse = [](QlmCore*, std::uint64_t, void*) { return QLM_ERR_IO; };
  const auto render = [&](const std::filesystem::path& png, std::uint32_t width,
                          QlmOffscreenPrepare prepare) {
    // Renders as if a minute had passed, so the slide is fully in and not caught halfway through a
    // transition.
    const std::uint64_t afterAnyTransition = qlm_now_ns() + 60'000'000'000;
    const QlmStatus status = qlm_render_metal_offscreen(core.handle(), 5, width, 360, afterAnyTransition,
                                                        png.c_str(), prepare, &core);
    // Joins status and message, so one comparison covers both. After a success the message must be
    // empty, hence "0 " below.
    return fmt::format("{} {}", static_cast<int>(status), qlm_render_metal_offscreen_last_error());
  };
  const auto png = core.folder() / "frame.png";
  EXPECT_EQ(render(png, 0, nullptr), "1 invalid argument: zero-size target or empty png path");
  EXPECT_EQ(render(png, 640, refuse), "7 prepare refused the render (3)");
  EXPECT_EQ(render("/no/such/folder.png", 640, showSlide),
            "7 png write failed: destination /no/such/folder.png not writable");
  // Comes after three failures on the same core, so anything they left registered would get in its
  // way.
  EXPECT_EQ(render(png, 640, showSlide), "0 ");

  // One byte a pixel, and 640 needs no padding at the end of a row, so counting bytes below counts
  // pixels.
  const QImage written = QImage(png.c_str()).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(written.size(), QSize(640, 360));
  EXPECT_EQ(written.pixelColor(5, 5), QColor(Qt::black));
  // More than 100 pure white pixels stand for the words, while the corner has to stay black.
  EXPECT_GT(std::count(written.bits(), written.bits() + written.sizeInBytes(), 0xFF), 100);
}

}  // namespace
}  // namespace qlm
