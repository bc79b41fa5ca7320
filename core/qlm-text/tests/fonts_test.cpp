/*
 * Checks how a font request finds a face, how font files are listed and loaded, and what happens
 * when a family, a script or a sound file is lacking. A FontDb starts with its built-in faces;
 * files can be enumerated, which only makes them known, or loaded, which lets them draw. The
 * fallback and damage tests go through the layout engine and count glyphs, and some need fonts
 * installed on the machine. The last test measures a small label drawn without a text box.
 */
#include "core/qlm-base/files.h"
#include "core/qlm-text/label.h"
#include "core/qlm-text/tests/text_fixture.h"
#include "tests/support/temp_dir.h"

namespace qlm_text {
namespace {

using qlm_domain::FontRef;
using qlm_domain::FontStyle;
using testing::ElementsAre;
using enum SubstitutionReason;

TEST(FontDb, ResolvesToTheNearestFaceAndSaysWhy) {
  const FontDb fonts;
  // The first face is the regular Inter, so its hash matches in the first row and a made-up digest
  // fails in the second.
  const auto regular = fonts.faces().front().id.file_hash;
  struct Case {
    FontRef request;
    std::string_view fallback, family;
    int weight;
    std::optional<SubstitutionReason> reason;
  };
  // Each row is a request, a fallback family, then the family, weight and reason expected. Weight
  // 650 goes to 700 and says so. A missing family takes the fallback if that exists and Inter if
  // not, and an empty family gets Inter without any reason.
  for (const Case& c : std::vector<Case>{
           {{"Inter", 400, FontStyle::Normal, regular}, "", "Inter", 400, {}},
           {{"Inter", 400, FontStyle::Normal, qlm_base::Digest{1}}, "", "Inter", 400, FileDiffers},
           {{"iNTER", 500}, "", "Inter", 500, {}},
           {{"Inter", 650}, "", "Inter", 700, WeightDiffers},
           {{"Source Serif 4", 400, FontStyle::Italic}, "", "Source Serif 4", 400, StyleDiffers},
           {{"Nowhere", 700}, "Source Serif 4", "Source Serif 4", 700, FamilyMissing},
           {{"Nowhere", 600}, "Nor here", "Inter", 600, FamilyMissing},
           {{"", 400}, "", "Inter", 400, {}}}) {
    SCOPED_TRACE(c.request.family + std::to_string(c.request.weight));
    const auto [face, substitution] = fonts.resolve(c.request, c.fallback);
    EXPECT_EQ(face.family, c.family);
    EXPECT_EQ(face.weight, c.weight);
    // Keeps only the reason, so an empty optional means that no substitution was reported.
    EXPECT_EQ(substitution.transform([](const Substitution& s) { return s.reason; }), c.reason);
  }
  EXPECT_EQ(fonts.faces().size(), 6U);
}

TEST(FontDb, AnEnumeratedFamilyDrawsOnlyOnceItIsLoadedWithItsBold) {
  FontDb fonts;
  const auto regular = PreloadedFace::read(noto_fonts / "NotoSansHebrew-Regular.ttf");
  EXPECT_EQ(fonts.enumerate_preloaded(regular), (LoadReport{.added = 1}));
  // The same file again is counted as an alias, not as a second face.
  EXPECT_EQ(fonts.enumerate_preloaded(regular), (LoadReport{.aliased = 1}));
  fonts.enumerate_preloaded(PreloadedFace::read(noto_fonts / "NotoSansHebrew-Bold.ttf"));

  const FontRef request{"Noto Sans Hebrew"};
  // The family is known by now but not loaded, so Inter still stands in.
  EXPECT_EQ(fonts.resolve(request).face.family, "Inter");
  EXPECT_EQ(fonts.ensure_source(request), regular.path);
  fonts.load_family(request);
  EXPECT_FALSE(fonts.resolve(request).substitution);
  // Loading was asked for the regular weight only, and the bold came with it.
  EXPECT_FALSE(fonts.resolve({"Noto Sans Hebrew", 700}).substitution);
  // Once the family is loaded no file is left to fetch, even for a weight it lacks.
  EXPECT_FALSE(fonts.ensure_source({"Noto Sans Hebrew", 100}));
}

TEST(FontDb, SearchesItsFoldersOnlyForAFamilyItDoesNotKnow) {
  const qlm_test::TempDir folder;
  std::filesystem::copy(noto_fonts / "NotoSansHebrew-Regular.ttf", folder.path());
  FontDb fonts({folder.path()});
  // Inter is built in, so the folder is not read and the count stays at six.
  fonts.load_family({"Inter"});
  EXPECT_EQ(fonts.faces().size(), 6U);
  fonts.load_family({"Noto Sans Hebrew"});
  EXPECT_FALSE(fonts.resolve({"Noto Sans Hebrew"}).substitution);
}

TEST(FontFiles, ListsOwnFilesThenSubfoldersAndFollowsNoLink) {
  const qlm_test::TempDir root;
  // Extensions match in either case. A bare ".ttf", other extensions and a folder named like a
  // font are left out.
  for (const char* name :
       {"b.TTF", "a.otf", "z/x.ttc", "c/y.ttf", ".ttf", "d.woff", "e.ttf.bak", "f.ttf/inner"})
    root.write(name, "");
  std::filesystem::create_symlink(root / "a.otf", root / "link.otf");
  // Following this link would lead back into the same folder without end.
  std::filesystem::create_directory_symlink(root.path(), root / "loop");
  EXPECT_THAT(font_files(root.path()),
              ElementsAre(root / "a.otf", root / "b.TTF", root / "c/y.ttf", root / "z/x.ttc"));
  EXPECT_THAT(font_files(root / "absent"), ElementsAre());
  // A folder read as a font gives no bytes and does not throw.
  EXPECT_EQ(PreloadedFace::read(root / "f.ttf").bytes, nullptr);
}

using Fallback = TextFixture;

TEST_F(Fallback, LoadsAFamilyMadeForEachScriptThatTheBuiltInFacesLack) {
  fonts = std::make_shared<FontDb>(std::vector<std::filesystem::path>{"/usr/share/fonts"});
  engine = LayoutEngine(fonts);
  const auto generation = [&] { return fonts->active()->generation(); };
  const auto untouched = generation();
  // German, Greek and Cyrillic letters, a dash, a joiner and a line end need no further family, so
  // the set of faces must stay the same one.
  fonts->load_fallbacks("Großer Gott — Κύριε, Господи\u200d\n");
  EXPECT_EQ(generation(), untouched);

  const std::string words = "שלום سلام शांति 平安";
  EXPECT_GT(draw(words).missing_glyphs, 0U);
  fonts->load_fallbacks(words);
  EXPECT_EQ(draw(words).missing_glyphs, 0U);
  // The bold of each family is there too, though the words were drawn in the regular weight.
  for (const char* family : {"Noto Sans Hebrew", "Noto Sans Arabic", "Noto Sans Devanagari"})
    EXPECT_FALSE(fonts->resolve({family, 700}).substitution) << family;

  const auto loaded = generation();
  // A private-use character that no font here draws: the search must end without changing the
  // faces.
  fonts->load_fallbacks(words + "\U0010FFFD");
  EXPECT_EQ(generation(), loaded);
  EXPECT_FALSE(fonts->can_draw("\U0010FFFD"));
}

// Colour emoji fonts are pictures without outlines, so the emoji come from an outline font that the
// set-up installs.
TEST_F(Fallback, GivesEmojiRealGlyphsFromAnOutlineFont) {
  fonts = std::make_shared<FontDb>(std::vector<std::filesystem::path>{"/usr/share/fonts"});
  engine = LayoutEngine(fonts);
  const std::string words = "Amen \U0001F64F\U0001F389\U0001F600\u2764";
  EXPECT_GT(draw(words).missing_glyphs, 0U);
  fonts->load_fallbacks(words);
  const LaidOutText drawn = draw(words);
  EXPECT_EQ(drawn.missing_glyphs, 0U);
  // Four letters and four emoji; the blank is no drawn glyph.
  ASSERT_EQ(drawn.glyphs.size(), 8U);
  // Glyph quads come last, so the final eight match the glyphs one for one.
  const std::span glyphQuads(drawn.quads.end() - 8, drawn.quads.end());
  for (std::size_t emoji = 4; emoji < 8; ++emoji) {
    EXPECT_NE(drawn.glyphs[emoji].request.glyph, 0U) << emoji;
    // More than 16 texels means a real shape and not an empty outline.
    EXPECT_GT(glyphQuads[emoji].texels.width * glyphQuads[emoji].texels.height, 16) << emoji;
  }
}

using DamagedFont = TextFixture;

TEST_F(DamagedFont, DoesNoHarm) {
  const qlm_test::TempDir root;
  EXPECT_EQ(fonts->insert_preloaded(PreloadedFace::read(root.write("junk.ttf", "not a font"))), LoadReport{});

  const std::string sound = qlm_base::read_file(noto_fonts / "NotoSansHebrew-Regular.ttf");
  // Overwrites up to 600 bytes at evenly spaced places through the file, one place each round and
  // always from a sound copy. The minimum keeps the last patch inside the file.
  for (std::size_t start = 0; start < sound.size(); start += sound.size() / 24) {
    std::string damaged = sound;
    std::fill_n(damaged.begin() + std::ptrdiff_t(start), std::min<std::size_t>(600, sound.size() - start),
                '\xfe');
    const auto database = std::make_shared<FontDb>();
    database->insert_preloaded(PreloadedFace::read(root.write("damaged.ttf", damaged)));
    engine = LayoutEngine(database);
    // Whatever becomes of the Hebrew, the five letters of "Peace" must still be drawn.
    EXPECT_GE(draw("Peace שלום").glyphs.size(), 5U);
  }
}

TEST(Label, IsAsWideAsItsGlyphsAndAsHighAsTheLine) {
  const auto label = label_coverage("128", 22).value();
  const auto blank = label_coverage("", 22).value();
  EXPECT_NEAR(label.width, 38, 4);
  // The height comes from the line, so a label without glyphs is just as high; it holds one empty
  // texel for each row.
  EXPECT_EQ(label.height, 27U);
  EXPECT_EQ(std::ranges::max(label.bytes), 255);
  EXPECT_EQ(blank.bytes, std::vector<std::uint8_t>(label.height));
  for (const float size : {0.0F, -1.0F, INFINITY, NAN}) EXPECT_FALSE(label_coverage("1", size));
}

}  // namespace
}  // namespace qlm_text
