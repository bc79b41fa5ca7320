/*
 * Tests the reading of SVG path data, then the brand artwork made from an SVG's view box, colour
 * and path. Path cases compare a short spelling with its long one, and faulty input must give no
 * result at all.
 */
#include "app/shell/launch/brand_artwork.h"

#include <gtest/gtest.h>

#include "app/shell/launch/svg_path_data.h"

namespace qlm {
namespace {

TEST(SvgPathData, ShortFormsDrawWhatTheirLongFormsDo) {
  // In the second pair the moves are relative: from 1,1 the l goes to 11,-4, h2 to 13,-4 and v+3
  // to 13,-1.
  const std::pair<const char*, const char*> cases[] = {
      {"M0 0 10 0 10 10z", "M0 0 L10 0 L10 10 Z"},
      {"m1,1l10-5h2v+3", "M1 1 L11 -4 L13 -4 L13 -1"},
      {"M.5.5L1e2 0", "M0.5 0.5 L100 0"},
      {"M0 0c0 5 5 5 10 0s5 5 10 0", "M0 0 C0 5 5 5 10 0 C15 -5 15 5 20 0"},
      {"M0 0L4 0S8 4 9 0", "M0 0 L4 0 C4 0 8 4 9 0"},
      {"M5 5L9 5 9 9Zl1 0", "M5 5 L9 5 L9 9 Z L6 5"},
  };
  for (const auto& [brief, spelt] : cases) {
    // Checked first, because two spellings that both failed would compare equal.
    ASSERT_TRUE(SVGPathData::path(spelt)) << spelt;
    EXPECT_TRUE(SVGPathData::path(brief) == SVGPathData::path(spelt)) << brief;
  }
}

TEST(SvgPathData, AnyFaultGivesNoPath) {
  for (const char* data : {"", "L10 10", "M0 0 Z 5 5", "M0 0 A1 1 0 0 1 5 5", "M1e 0", "M0", "M0 0 L",
                           "M0 0 L1 -", "M0 0 L--1 1", "M0 0 L. 1", "0 0"}) {
    EXPECT_FALSE(SVGPathData::path(data)) << data;
  }
}

TEST(BrandArtwork, IsOnePathWithAColourInAViewBox) {
  const auto artwork = BrandArtwork::parse(
      R"(<svg viewBox="10,0,100,50"><path fill="#1A2B3C" d="M10 50L110 0 10 0Z"/></svg>)");
  ASSERT_TRUE(artwork);
  EXPECT_EQ(artwork->brandColor, QColor(26, 43, 60));
  // The view box is 100 by 50, so a height of 26 scales it by 0.52 to a width of 52, and its left
  // edge at 10 lands on 38.
  EXPECT_EQ(artwork->place({38, 84}, 26).boundingRect(), QRectF(38, 84, 52, 26));
  EXPECT_TRUE(BrandArtwork::fromBundle());

  // In turn: a view box without height, a colour of five digits, and a second path.
  for (const char* svg : {
           R"(<svg viewBox="0 0 100 0"><path fill="#1A2B3C" d="M0 0L1 1"/></svg>)",
           R"(<svg viewBox="0 0 9 9"><path fill="#1A2B3" d="M0 0L1 1"/></svg>)",
           R"(<svg viewBox="0 0 9 9"><path fill="#1A2B3C" d="M0 0L1 1"/><path d="M0 0L1 1"/></svg>)",
       }) {
    EXPECT_FALSE(BrandArtwork::parse(svg)) << svg;
  }
}

}  // namespace
}  // namespace qlm
