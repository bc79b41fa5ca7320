/*
 * Clicks on a video hairline and checks that the press moves the bound value, that the picture
 * follows it, and that a disabled line ignores the mouse.
 */
#include "app/kit/controls/video_hairline.h"

#include <gtest/gtest.h>

#include "app/kit/kit.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

TEST(VideoHairline, ScrubsToWhereItIsPressedUnlessDisabled) {
  const State<double> played(0);
  const State<bool> isEnabled(true);
  qlm_test::UiDriver driver;
  driver.show(column(videoHairline(played, 4, played.setter()).height(12).enabled(isEnabled).id("line")),
              {400, 40});
  const qlm_test::Target line("line");

  driver.click(line.at(0.75, 0.5));
  EXPECT_NEAR(played(), 0.75, 0.01);
  const QImage picture = driver.screenshot("video-hairline");
  const int middle = driver.rect(line).center().y();
  // The line is 400 wide, so 0.75 ends near x = 300: 200 is played, 350 is not.
  EXPECT_EQ(picture.pixelColor(200, middle), tokens::accentRed);
  EXPECT_EQ(picture.pixelColor(350, middle), tokens::surfaceTransportTrack);

  isEnabled.set(false);
  driver.click(line.at(0.25, 0.5));
  EXPECT_NEAR(played(), 0.75, 0.01);
}

}  // namespace
}  // namespace qlm::ui
