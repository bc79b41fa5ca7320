/*
 * Plays a clip that turns from red to blue and tells from one corner pixel of the window which
 * part is showing.
 */
#include "app/kit/controls/backdrop_clip.h"

#include <gtest/gtest.h>

#include "platform/strings.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

TEST(BackdropClip, LoopsItsClipAndHidesWithoutOne) {
  const qlm_test::TempDir folder;
  Published<QString> path{
      fromPath(qlm_test::make_video(folder.path() / "clip.mp4", {.colours = {"red", "blue"}}))};
  qlm_test::UiDriver ui;
  auto* window = ui.show(backdropClip(path), {120, 120});
  const auto corner = [&] { return window->grab().toImage().pixelColor(2, 2); };
  // Blue is awaited first: red after it means the clip has begun again, not that it is still in
  // its first frame.
  ASSERT_TRUE(ui.waitUntil([&] { return corner().blue() > 200; }));
  EXPECT_TRUE(ui.waitUntil([&] { return corner().red() > 200; }));
  path = QString();
  EXPECT_FALSE(ui.exists("preview-backdrop-clip"));
}

}  // namespace
}  // namespace qlm::ui
