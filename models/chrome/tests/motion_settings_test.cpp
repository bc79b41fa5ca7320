/*
 * Checks how the system setting, the environment and the preference settle one motion mode and
 * speed, and which curve, if any, those then give.
 */
#include "models/chrome/motion_settings.h"

#include <gtest/gtest.h>

namespace qlm {
namespace {

using enum MotionMode;

// Words are split at commas, empty ones are skipped and case is ignored. "slow;off" is therefore
// one unknown word and leaves the defaults, as "fast" leaves the system's choice standing.
TEST(MotionSettings, TheEnvironmentBeatsThePreferenceWhichBeatsTheSystem) {
  const struct {
    bool system;
    const char *environment, *preference;
    MotionMode mode;
    double speed;
  } cases[] = {
      {false, "", "", latest, 1},
      {true, "fast", "", reduce, 1},
      {true, "latest", "off", latest, 1},
      {false, "Slow", "reduce", reduce, 5},
      {false, "off,,REDUCE", "", reduce, 1},
      {false, "slow;off", "", latest, 1},
  };
  for (const auto& [system, environment, preference, mode, speed] : cases) {
    EXPECT_EQ(MotionSettings::resolve(system, environment, preference, MotionTrigger::pointer),
              (MotionSettings{mode, speed}))
        << environment << " / " << preference;
  }
}

TEST(MotionSettings, ReducesMovesToFadesAndKeepsStillForTheKeyboard) {
  // Only the effect differs between this check and the next: a move falls back to the fade curve,
  // a fade keeps the token's own.
  EXPECT_EQ(MotionSettings{reduce}.curve(MotionToken::move, MotionEffect::move), curveOf(MotionToken::fade));
  EXPECT_EQ(MotionSettings{reduce}.curve(MotionToken::move, MotionEffect::fade), curveOf(MotionToken::move));
  EXPECT_DOUBLE_EQ((MotionSettings{latest, 5}.curve(MotionToken::popOut, MotionEffect::fade)->duration), 0.6);
  EXPECT_FALSE(
      (MotionSettings{latest, 1, MotionTrigger::keyboard}.curve(MotionToken::fade, MotionEffect::fade)));
  EXPECT_FALSE(MotionSettings{off}.curve(MotionToken::fade, MotionEffect::haptic));
}

}  // namespace
}  // namespace qlm
