/*
 * Checks how glyph coverage is packed into atlas pages, how a page gets its name, and how the
 * atlas hands glyphs out. A glyph asked for the first time is only written to a pending page;
 * publish() freezes it, and a later place() answers from it. The last test checks which pages the
 * atlas lets go of when sizes keep changing.
 */
#include "core/qlm-text/tests/text_fixture.h"

namespace qlm_text {
namespace {

using testing::SizeIs;

class Atlas : public TextFixture {
 protected:
  GlyphRequest letter(char32_t character, float size = 64) const {
    const auto face = fonts->resolve({}).face.typeface;
    return {.face = face, .size = size, .glyph = face->glyph_of(character)};
  }
};

TEST(AtlasPage, PacksOnTheLowestShelfThatFits) {
  AtlasPage page;
  EXPECT_EQ(page.pack(10, 20), (TexelRect{1, 1, 10, 20}));
  // Too tall for the first shelf, so a new one starts at 1 + 20 + 2 = 23, two texels below it.
  EXPECT_EQ(page.pack(10, 40), (TexelRect{1, 23, 10, 40}));
  // Both shelves are high enough; it goes on the first, at 1 + 10 + 2 = 13.
  EXPECT_EQ(page.pack(5, 8), (TexelRect{13, 1, 5, 8}));
  EXPECT_FALSE(page.pack(2047, 1));
  EXPECT_TRUE(page.pack(2046, 1));
  EXPECT_FALSE(page.pack(1, 2000));
}

// A page is named by all of its bytes, however few rows it has written, and two pages that differ
// in a single texel never share a name.
TEST(AtlasPage, IsNamedByEveryByteOfIt) {
  for (const std::uint32_t height : {0U, 1U, 20U, 300U, 500U, 2000U}) {
    AtlasPage page;
    AtlasPage other;
    // At height 0 both pages stay untouched, so their names are not expected to differ.
    if (height > 0) {
      const TexelRect rect = page.pack(64, height).value();
      ASSERT_EQ(other.pack(64, height), rect);
      std::vector<std::uint8_t> coverage(std::size_t{64} * height, 0x7f);
      page.blit(rect, coverage);
      // Only the last texel changes, and both pages hold it at the same place.
      coverage.back() = 0x80;
      other.blit(rect, coverage);
    }
    page.freeze();
    other.freeze();
    EXPECT_EQ(page.id(), qlm_base::Blake3().update(page.bytes()).finish()) << height;
    EXPECT_EQ(other.id(), qlm_base::Blake3().update(other.bytes()).finish()) << height;
    if (height > 0) EXPECT_NE(page.id(), other.id()) << height;
    EXPECT_EQ(page.resource(), qlm_base::leading_u64(page.id()));
  }
}

TEST_F(Atlas, AnswersOnlyFromAFrozenPageNamedByItsBytes) {
  EXPECT_FALSE(atlas.place(letter(U'T')));
  EXPECT_TRUE(atlas.pending());
  atlas.publish();
  const AtlasPlacement placed = atlas.place(letter(U'T')).value();
  EXPECT_EQ(placed.page->id(), qlm_base::Blake3().update(placed.page->bytes()).finish());

  const auto texel = [&](int x, int y) {
    return placed.page->bytes()[std::size_t(placed.texels.y + y) * atlas_side + placed.texels.x + x];
  };
  // Rows run downwards: the T's bar fills the top left, and the bottom left beside its stem is
  // empty.
  EXPECT_EQ(texel(2, 2), 255);
  EXPECT_EQ(texel(2, placed.texels.height - 2), 0);
  // A T stands on the baseline, so all of its height is above it.
  EXPECT_EQ(placed.top, placed.texels.height);
}

TEST_F(Atlas, WhatCannotBeDrawnWritesNothing) {
  // A blank has no outline, 4096 is too large and NaN is no size; none of them may leave a page to
  // publish.
  for (const auto& request : {letter(U' '), letter(U'T', 4096), letter(U'T', NAN)})
    EXPECT_FALSE(atlas.place(request));
  EXPECT_FALSE(atlas.pending());
}

TEST_F(Atlas, AFullPageSpillsOntoTheNext) {
  // No two letters of this size fit on one page, so three letters need three pages.
  for (const char32_t character : {U'M', U'W', U'O'}) atlas.place(letter(character, 1800));
  atlas.publish();
  EXPECT_THAT(atlas.published(), SizeIs(3));
  EXPECT_TRUE(atlas.place(letter(U'M', 1800)));
}

TEST_F(Atlas, StaysBoundedAndFreesOnlyThePagesNobodyHolds) {
  const LaidOutText held = draw("held");
  // The drawn text is a temporary, so after this statement only the atlas can keep the page alive.
  const std::weak_ptr<const AtlasPage> dropped = draw("GONE").pages.front();
  for (int slide = 0; slide < 40; ++slide) {
    // Each slide is a little larger and so asks for glyphs of a new size.
    style.size += 0.0005F;
    EXPECT_THAT(draw("words").glyphs, SizeIs(5));
  }
  EXPECT_LE(atlas.published().size(), AtlasCache::kept_pages + 1);
  EXPECT_TRUE(dropped.expired());
  // The text is now the page's only owner: the atlas has dropped it, yet the page lives on.
  EXPECT_EQ(held.pages.front().use_count(), 1);

  // Back to the size that "held" was first drawn at; its glyphs must land in the same quads again.
  style.size = 0.05F;
  EXPECT_EQ(draw("held").quads, held.quads);
}

}  // namespace
}  // namespace qlm_text
