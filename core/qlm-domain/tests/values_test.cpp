/*
 * Tests three small value types at their edges: the QR matrix and the rectangles it is painted
 * with, the title shown for a media file, and the softness and names of transitions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/qlm-domain/media.h"
#include "core/qlm-domain/qr.h"
#include "core/qlm-domain/transition.h"

namespace qlm_domain {
namespace {

TEST(QrMatrix, ATextTooLongForItsUseGivesNoCode) {
  EXPECT_FALSE(QrMatrix::encode(""));
  // The limit is on what the code can hold and not on the count of characters: 214 letters are too
  // many, yet 500 digits fit because QR codes pack digits more tightly. Pairing codes have a limit
  // of their own.
  EXPECT_TRUE(QrMatrix::encode(std::string(213, 'a')));
  EXPECT_FALSE(QrMatrix::encode(std::string(214, 'a')));
  EXPECT_TRUE(QrMatrix::encode(std::string(500, '7')));
  EXPECT_TRUE(QrMatrix::encode_pairing(std::string(520, 'a')));
  EXPECT_FALSE(QrMatrix::encode_pairing(std::string(521, 'a')));
  // The length is given explicitly, so the text goes on past its zero byte.
  EXPECT_NE(QrMatrix::encode({"a\0b", 3}), QrMatrix::encode("a"));
}

TEST(QrMatrix, RectanglesCoverEachDarkModuleExactlyOnce) {
  const QrMatrix code = QrMatrix::encode("https://example.org/give").value();
  // Counts how often each module is painted. Comparing with the modules as 0 and 1 catches gaps,
  // overlaps and painted light modules alike.
  std::vector<int> coats(code.modules.size());
  for (const ModuleRect& rect : code.dark_rects()) {
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
      for (int x = rect.left; x < rect.left + rect.width; ++x) ++coats[y * code.size + x];
    }
  }
  EXPECT_EQ(coats, std::vector<int>(code.modules.begin(), code.modules.end()));

  // The rows are 110, 110 and 111. The equal upper two merge into one rectangle, and the wider
  // third gets its own.
  const QrMatrix steps{3, {true, true, false, true, true, false, true, true, true}};
  EXPECT_EQ(steps.dark_rects(), (std::vector<ModuleRect>{{0, 0, 2, 2}, {0, 2, 3, 1}}));
}

TEST(MediaItem, AnUntitledFileIsShownByItsStem) {
  const auto shown = [](const char* path) { return MediaItem{.ref = {.path_hint = path}}.shown_title(); };
  // Just the last extension is removed. A leading dot starts none, and a path without a file name
  // is shown whole.
  EXPECT_EQ(shown("media/Intro Loop.final.mp4"), "Intro Loop.final");
  EXPECT_EQ(shown("clips.old/.hidden"), ".hidden");
  EXPECT_EQ(shown("a/b/"), "a/b/");
}

TEST(Transition, SoftnessIsClampedToThousandthsAndNamesAreExact) {
  // NaN needs its own case, since it compares false with both bounds.
  const std::pair<float, int> cases[] = {{0.0004F, 0}, {0.0005F, 1}, {2, 1000}, {-1, 0}, {NAN, 0}};
  for (const auto& [value, thousandths] : cases)
    EXPECT_EQ(Softness::from_f32(value).thousandths, thousandths);
  EXPECT_EQ(transition_kind_from_name("through_black"), TransitionKind::ThroughBlack);
  EXPECT_EQ(transition_kind_from_name("Dissolve"), std::nullopt);
}

}  // namespace
}  // namespace qlm_domain
