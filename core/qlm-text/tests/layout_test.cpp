/*
 * Checks where the layout engine puts lines, glyphs, highlights and rules, for Latin text and for
 * scripts that run, join or reorder differently. A test changes the fixture's style, frame, runs
 * or fonts, then draws words or asks for line boxes. Positions are shares of the canvas, x of its
 * width and y of its height, which is why widths derived from the text size carry a factor of 9 /
 * 16. Glyphs are listed from left to right within a line, and blanks are not among them.
 */
#include "core/qlm-text/tests/text_fixture.h"

namespace qlm_text {
namespace {

using qlm_domain::Align;
using qlm_domain::VAlign;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr float pixel = 1 / layout_canvas_height;

class Layout : public TextFixture {
 protected:
  void use_font(const std::filesystem::path& file) {
    // The engine is not rebuilt here; it has to notice the new face by itself.
    ASSERT_GT(fonts->insert_preloaded(PreloadedFace::read(file)).added, 0U);
  }

  // The left-to-right place of the glyph that the character has when it stands alone; -1 when it is not
  // drawn.
  static std::ptrdiff_t place_of(const LaidOutText& text, char32_t character) {
    // Compares with the glyph of the lone character, so a letter drawn in a joined form is not
    // found.
    const auto found = std::ranges::find_if(text.glyphs, [&](const LaidGlyph& glyph) {
      return glyph.request.glyph == glyph.request.face->glyph_of(character);
    });
    return found == text.glyphs.end() ? -1 : found - text.glyphs.begin();
  }
};

TEST_F(Layout, WrapsAtWordsAndAlignsEachLine) {
  frame.w = 0.3F;
  for (const Align align : {Align::Left, Align::Centre, Align::Right}) {
    style.align = align;
    const LaidOutText text = draw("Amazing grace how sweet the sound");
    ASSERT_THAT(text.line_rects, SizeIs(2));
    // The 33 characters less their five blanks.
    EXPECT_THAT(text.glyphs, SizeIs(28));
    EXPECT_NEAR(text.bounds.centre().y, 0.5, 1e-5);
    for (const auto& line : text.line_rects) {
      EXPECT_NEAR(line.x, 0.1 + (0.3 - line.w) * std::to_underlying(align) / 2, 1e-5);
      EXPECT_NEAR(line.h, 0.06, 1e-5);
    }
    // The ink of the last letter need not reach the end of its advance, so a few pixels are
    // allowed.
    EXPECT_NEAR(text.quads.back().rect.right(), text.line_rects.back().right(), 5 * pixel);
  }
}

TEST_F(Layout, AnEmptyLineHasABoxButNoRect) {
  // Each "\r\n" is one break, so there are three lines, and the middle one has nothing to draw.
  EXPECT_THAT(draw("one\r\n\r\nthree").line_rects, SizeIs(2));
  const auto boxes = engine.line_boxes(box("one\r\n\r\nthree"));
  ASSERT_THAT(boxes, SizeIs(3));
  EXPECT_NEAR(boxes[1].rect.x, 0.5, 1e-5);
  EXPECT_EQ(boxes[1].rect.w, 0);
  EXPECT_NEAR(boxes[1].baseline - boxes[0].baseline, 0.06, 1e-5);
}

TEST_F(Layout, OnlyABaselineOutsideTheBoxOverflows) {
  style.valign = VAlign::Top;
  // Measured from the top of the frame, so a box one pixel higher or lower puts the last baseline
  // just inside or outside. The tails of g and y hang below it and don't count.
  const float baseline = engine.line_boxes(box("a\ngy")).back().baseline - frame.y;
  frame.h = baseline + pixel;
  EXPECT_FALSE(draw("a\ngy").overflow);
  frame.h = baseline - pixel;
  EXPECT_TRUE(draw("a\ngy").overflow);

  // A word with no place to break stays on one line and starts at the left edge. Being too wide is
  // not an overflow.
  const LaidOutText word = draw(std::string(10'000, 'm'));
  EXPECT_THAT(word.line_rects, SizeIs(1));
  EXPECT_FLOAT_EQ(word.bounds.x, frame.x);
  EXPECT_FALSE(word.overflow);
}

TEST_F(Layout, AWindowStartsAtTheTopOfTheBox) {
  style.valign = VAlign::Top;
  NoAtlas none;
  // The window takes the lines from 2 up to but not including 3, counted from 0.
  const LaidOutText window = engine.layout_window(box("1\n2\nthird\n4"), 2, 3, none);
  ASSERT_THAT(window.line_rects, SizeIs(1));
  EXPECT_EQ(window.line_rects, engine.layout(box("third"), none).line_rects);
}

// The engine remembers the shaping of recent boxes; a box that differs in anything shaping depends on
// must never get another's, however the boxes come in turn, and one that was dropped is shaped again.
TEST_F(Layout, BoxesTakenInTurnEachKeepTheirOwnShaping) {
  NoAtlas none;
  // Words, capitals and spacing change at different intervals. Boxes 2, 4 and 8 differ only in
  // size, so they can share a shaping but not a layout.
  const auto lay_out = [&](LayoutEngine& with, int index) {
    style.size = 0.04F + 0.002F * static_cast<float>(index);
    style.all_caps = index % 3 == 0;
    style.letter_spacing = index % 5 == 0 ? 0.1F : 0;
    return with.layout(box(index % 2 == 0 ? "Be thou my vision" : "Be thou my vision!"), none);
  };
  std::vector<LaidOutText> alone;
  for (int index = 0; index < 12; ++index) {
    // A new engine remembers nothing, so its answer is the one to compare with.
    LayoutEngine fresh(fonts);
    alone.push_back(lay_out(fresh, index));
  }
  for (const int index : {0, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 11, 5, 5}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(lay_out(engine, index), alone[index]);
  }
}

TEST_F(Layout, WhatCannotBeLaidOutIsEmpty) {
  const qlm_domain::Rect nothing{frame.x, frame.y, 0, 0};
  EXPECT_EQ(draw("").bounds, nothing);
  for (const float size : {0.0F, -1.0F, INFINITY, NAN}) {
    style.size = size;
    EXPECT_EQ(draw("words").bounds, nothing);
    EXPECT_THAT(engine.line_boxes(box("words")), IsEmpty());
  }
}

TEST_F(Layout, RunsFollowTheirCharactersThroughCapitals) {
  constexpr qlm_domain::Rgba gold{1, 0.8F, 0, 1};
  style.all_caps = true;
  // The run covers only the ß, which capitals turn into two letters, so places 4 and 5 must both
  // carry its style.
  runs = {{.start = 4, .len = 1, .style = {.bold = true, .italic = true, .color = gold}}};
  const LaidOutText text = draw("Straße");
  ASSERT_THAT(text.glyphs, SizeIs(7));
  for (std::size_t i = 0; i < 7; ++i) {
    const bool in_run = i == 4 || i == 5;
    EXPECT_EQ(text.quads[i].color, in_run ? gold : qlm_domain::white);
    EXPECT_EQ(text.glyphs[i].request.face->weight(), in_run ? 700 : 400);
    // The bold is a real face of weight 700, while the slant is made up.
    EXPECT_EQ(text.glyphs[i].request.synthetic_italic, in_run);
  }
}

TEST_F(Layout, HighlightsAndRulesAreDrawnUnderTheGlyphsOnEachLine) {
  // The run covers "bc", the line break and "d", so each line gets one highlight and two rules.
  runs = {
      {.start = 1, .len = 4, .style = {.underline = true, .strike = true, .highlight = qlm_domain::black}}};
  const LaidOutText text = draw("abc\ndef");
  ASSERT_THAT(text.highlights, SizeIs(2));
  ASSERT_THAT(text.decorations, SizeIs(4));
  EXPECT_EQ(text.quads[0], text.highlights[0]);
  EXPECT_NEAR(text.highlights[0].rect.right(), text.line_rects[0].right(), 1e-5);
  const float baseline = engine.line_boxes(box("abc\ndef")).front().baseline;
  // The underline comes first and lies below the baseline; the strike comes next and lies above
  // it.
  EXPECT_GT(text.decorations[0].rect.y, baseline);
  EXPECT_LT(text.decorations[1].rect.y, baseline);
}

TEST_F(Layout, LetterSpacingIsAShareOfTheSize) {
  const float natural = draw("mmmm").bounds.w;
  style.letter_spacing = 0.5F;
  // Spacing follows every glyph, the last included: 4 × 0.5 × 0.05 × 9 / 16 = 0.05625.
  EXPECT_NEAR(draw("mmmm").bounds.w - natural, 4 * 0.5 * 0.05 * 9 / 16, 1e-5);
}

TEST_F(Layout, ASubstitutionIsReportedOncePerThemeUntilTheFontsChange) {
  style.font.family = "Nowhere";
  draw("one");
  draw("two");
  // Two boxes under one theme make a single report, and taking it empties the list.
  EXPECT_THAT(engine.take_substitutions(), SizeIs(1));
  TextInput themed = box("one");
  themed.theme = qlm_domain::ThemeId(7);
  // Only measuring, with nothing drawn, reports for the new theme as well.
  engine.overflows(themed);
  EXPECT_THAT(engine.take_substitutions(), SizeIs(1));
  // This font has nothing to do with "Nowhere"; any change of faces makes the report due again.
  use_font(noto_fonts / "NotoSansHebrew-Regular.ttf");
  draw("one");
  EXPECT_THAT(engine.take_substitutions(), SizeIs(1));
}

TEST_F(Layout, HebrewRunsRightToLeftAmongLatinOnceAFaceHasIt) {
  const LaidOutText without = draw("x אבא y");
  // Each missing character is listed once, while the count includes both alefs.
  EXPECT_THAT(without.missing, ElementsAre(U'א', U'ב'));
  EXPECT_EQ(without.missing_glyphs, 3U);

  use_font(noto_fonts / "NotoSansHebrew-Regular.ttf");
  const auto order = [&](std::string_view words) {
    const LaidOutText text = draw(words);
    return std::vector{place_of(text, U'x'), place_of(text, U'y'), place_of(text, U'א'),
                       place_of(text, U'ג')};
  };
  // On screen the line reads x, gimel, bet, alef, y, so the Hebrew is reversed between the Latin
  // letters.
  EXPECT_THAT(order("x אב ג y"), ElementsAre(0, 4, 3, 1));
  // The first strong letter is Hebrew, so the whole line runs from the right and x and y keep
  // their own order in the middle.
  EXPECT_THAT(order("אב xy ג"), ElementsAre(1, 2, 4, 0));

  // Words are wrapped in reading order before they are reordered, so the first Hebrew word stays
  // on the first line.
  frame.w = 0.05F;
  const LaidOutText wrapped = draw("אבב גדד");
  EXPECT_EQ(wrapped.glyphs.at(std::size_t(place_of(wrapped, U'א'))).line, 0U);
  EXPECT_EQ(wrapped.glyphs.at(std::size_t(place_of(wrapped, U'ג'))).line, 1U);
}

TEST_F(Layout, ArabicJoinsEvenAcrossAChangeOfColour) {
  use_font(noto_fonts / "NotoNaskhArabic-Regular.ttf");
  // Only the middle letter changes colour, which cuts the word into three items.
  runs = {{.start = 1, .len = 1, .style = {.color = qlm_domain::black}}};
  const LaidOutText text = draw("سعم");
  EXPECT_THAT(text.missing, IsEmpty());
  EXPECT_THAT(text.glyphs, SizeIs(3));
  for (const char32_t isolated : {U'س', U'ع', U'م'}) EXPECT_EQ(place_of(text, isolated), -1);
}

TEST_F(Layout, DevanagariPutsItsShortVowelFirst) {
  use_font(noto_fonts / "NotoSansDevanagari-Regular.ttf");
  // The vowel is written after the consonant but drawn to its left, so the consonant comes second.
  EXPECT_EQ(place_of(draw("कि"), U'क'), 1);
}

TEST_F(Layout, ChineseWrapsBetweenCharactersButNotBeforeAComma) {
  use_font("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  // Wide enough for four characters. The fifth is a comma, which may not start a line, so the
  // fourth moves down with it and three remain.
  frame.w = 4.5F * style.size * 9 / 16;
  const LaidOutText text = draw("奇异恩典，何等甘甜");
  EXPECT_THAT(text.missing, IsEmpty());
  ASSERT_THAT(text.glyphs, SizeIs(9));
  EXPECT_EQ(text.glyphs[2].line, 0U);
  EXPECT_EQ(text.glyphs[3].line, 1U);
}

}  // namespace
}  // namespace qlm_text
