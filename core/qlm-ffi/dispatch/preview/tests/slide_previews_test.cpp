/*
 * Tests slide previews from request to PNG through a real engine. The recording backend shows what
 * was drawn, the count of cached files shows what was kept, and the answer or refusal shows what
 * the caller gets. A request served from the cache adds nothing to `drawn`, so the size of that
 * list tells a redraw from a reuse. Tests change the library through the engine or write rows and
 * files directly, and then ask again.
 */
#include "core/qlm-base/image/decode.h"
#include "core/qlm-ffi/dispatch/preview/tests/preview_test.h"
#include "core/qlm-live/layout/graphics.h"

namespace qlm_test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using SlidePreviews = PreviewTest;

constexpr auto glyph = QLM_SHADER_GLYPH;
constexpr auto invalid = pb::Response::QLM_ERR_INVALID_ARG;
constexpr auto not_found = pb::Response::QLM_ERR_NOT_FOUND;
// Media 7 is the id that the clip tests list, and the frame of 1 by 1 covers the whole slide.
constexpr std::string_view full_frame_clip =
    "video { media: 7 frame { w: 1 h: 1 } fit: FIT_COVER playback { rate: 1 } }";

TEST_F(SlidePreviews, ASlideIsDrawnOnceAndItsPagesAreLentOnlyForThat) {
  const auto song = add_song(core, "Hymn");
  const auto first = preview("document { song: {} }", song);
  EXPECT_EQ(first.slide_count(), 2U);
  EXPECT_EQ(qlm_base::measure_image(first.png()), (qlm_base::ImageSize{16, 9}));
  // The second request gets the same bytes, and the single recorded frame proves that they were
  // not drawn again.
  EXPECT_EQ(preview("document { song: {} }", song).png(), first.png());
  ASSERT_THAT(drawn, SizeIs(1));
  EXPECT_GT(drawn[0].count(glyph), 0);

  // The last quad's resource could be fetched during the draw, but the same id is unknown once the
  // answer is back.
  ASSERT_THAT(drawn[0].fetched, Contains(drawn[0].quads.back().resource));
  QlmResourceData data{};
  EXPECT_EQ(qlm_resource_get(core.handle(), drawn[0].quads.back().resource, &data), QLM_ERR_NOT_FOUND);
}

TEST_F(SlidePreviews, ChangesToTheLibraryDeleteOnlyStalePictures) {
  pb::Song song = sample_song("Hymn");
  song.set_id(add_song(core, song));
  // Slide 1 is asked for twice, so three pictures are answered from two cached files.
  const auto strip = [&] {
    return core.call<pb::RenderPreviewsRequest>(
        "document { song: {} } slide_indices: [1, 0, 1] width: 16 height: 9", song.id());
  };
  EXPECT_EQ(strip().pngs_size(), 3);
  EXPECT_EQ(cached(), 2U);

  // Only one slide's words change, so storing the song deletes one picture and leaves the other.
  // The next strip draws just the missing one, which makes three draws in all: two, then one.
  song.mutable_sections(1)->set_lines(0, "Other words");
  add_song(core, song);
  EXPECT_EQ(cached(), 1U);
  strip();
  EXPECT_THAT(drawn, SizeIs(3));

  // A new theme drops the pictures of a song that was not edited, so theme changes are not tracked
  // slide by slide.
  add_theme(core, "Any");
  EXPECT_EQ(cached(), 0U);
  // Fills the cache again; otherwise the deletion below would have nothing to remove.
  strip();
  core.call<pb::DeleteSongRequest>("song: {}", song.id());
  EXPECT_EQ(cached(), 0U);
}

TEST_F(SlidePreviews, OnlyASettledPictureOfASongOrShowIsKept) {
  const auto song = add_song(core, "Hymn");
  preview("document { playlist: {} }", add_playlist(core, "Sunday", {song_item(song)}));
  preview("document { song: {} } role: PREVIEW_ROLE_STAGE", song);
  preview("document { theme: 1 }");
  // A clock's text depends on when it is drawn, so a stored picture of it would soon be wrong.
  const auto clock = add_show(core, "Clock");
  add_element(clock, "text { role: TEXT_ROLE_CLOCK content { dynamic { clock { format: '%H' } } } }");
  preview("document { show: {} }", clock);
  // The clock was added to slide 0. Using slide 1 here and below makes the layout and the left-out
  // element the only reasons for not keeping the picture.
  preview("document { show: {} } slide_index: 1 layout: LAYOUT_KIND_TOP", clock);
  preview("document { show: {} } slide_index: 1 leave_out_elements: 0", clock);
  // Element 0 is the only text on that slide, so leaving it out leaves no glyphs.
  EXPECT_EQ(drawn.back().count(glyph), 0);
  EXPECT_EQ(cached(), 0U);

  // The row exists but its file does not, so the first picture is drawn incomplete and is not
  // kept. Once the file is written, the same request fetches it and the picture is cached.
  list_media(5, "image");
  const auto picture = add_show(core, "Picture");
  add_element(picture, "image { media: 5 frame { w: 0.5 h: 0.5 } fit: FIT_CONTAIN }");
  preview("document { show: {} }", picture);
  EXPECT_EQ(cached(), 0U);
  core.folder().write("Library/media/5", small_png());
  preview("document { show: {} }", picture);
  EXPECT_THAT(drawn.back().fetched, Contains(5));
  EXPECT_EQ(cached(), 1U);
}

TEST_F(SlidePreviews, AClipIsDrawnAsItsPosterAndNotKeptWithoutOne) {
  list_media(7, "video");
  const auto show = add_show(core, "Clip");
  add_element(show, full_frame_clip);
  preview("document { show: {} }", show);
  EXPECT_EQ(cached(), 0U);

  // The row's thumb_path is relative to the cache folder, where this writes the poster.
  core.folder().write(library().cache_dir() / "thumbs/7.png", small_png());
  library().connect().execute("UPDATE media SET thumb_path = 'thumbs/7.png'");
  preview("document { show: {} }", show);
  // A poster has a resource id of its own, derived from the clip's id, so it cannot be confused
  // with the clip.
  EXPECT_THAT(drawn.back().fetched, Contains(qlm_live::poster_id(qlm_domain::MediaId(7)).value));
  EXPECT_EQ(cached(), 1U);
}

TEST_F(SlidePreviews, OverItsClipASlideIsTransparentWithStraightAlpha) {
  list_media(7, "video");
  const auto show = add_show(core, "Clip");
  add_element(show, full_frame_clip);
  // The backend's colours are premultiplied in linear light. 137 is about 0.25 linear, and divided
  // by the alpha of 128/255 it gives 0.5, which encodes as 187; likewise 188 becomes 255. Dividing
  // the stored bytes directly would turn 137 into 273, clipped to 255.
  paint = {188, 0, 137, 128};
  const auto answer = preview("document { show: {} } over_live_background: true", show);
  // The answer names the clip, so the caller knows what belongs beneath the transparent picture.
  EXPECT_EQ(answer.background_media(), 7U);
  EXPECT_TRUE(drawn.back().transparent);
  EXPECT_EQ(drawn.back().count(QLM_SHADER_SOLID), 0);
  const qlm_base::Image image = qlm_base::decode_image(answer.png());
  EXPECT_THAT(std::span(image.rgba).first(4), ElementsAre(255, 0, 187, 128));
}

TEST_F(SlidePreviews, TheWallsBackgroundShowsUnderATakeThatLeavesIt) {
  const auto song_on = [&](std::string_view color) {
    pb::Song song = sample_song("Hymn");
    // The letter serves as both theme name and colour channel: "r" gives a colour with r: 1 and a:
    // 1.
    song.set_theme(core.call<pb::UpsertThemeRequest>("theme { name: '{}' kind: THEME_KIND_PRESENTATION "
                                                     "background { solid { color { {}: 1 a: 1 } } } }",
                                                     color, color)
                       .theme());
    return add_song(core, song);
  };
  const auto red = song_on("r");
  const auto green = song_on("g");
  const auto plain = add_song(core, "Plain");
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Sunday", {song_item(red)}));
  // Puts the red song on the wall, which the previews below are laid over.
  core.call<pb::NextRequest>();

  preview("document { song: {} } over_live_background: true", plain);
  EXPECT_THAT(drawn.back().quads.at(0).color, ElementsAre(1, 0, 0, 1));
  // The picture shows what the wall has now, which can change without any edit to the song, so it
  // is not kept.
  EXPECT_EQ(cached(), 0U);
  // This song's theme brings its own background, which replaces the wall's red.
  preview("document { song: {} } over_live_background: true", green);
  EXPECT_THAT(drawn.back().quads.at(0).color, ElementsAre(0, 1, 0, 1));
}

TEST_F(SlidePreviews, AThemeIsShownWithEachSampleAndATrialBackground) {
  const auto theme = add_theme(core, "Plain");
  for (const auto& [sample, slides] : {std::pair{0, 4U}, {1, 4U}, {2, 3U}, {3, 1U}}) {
    EXPECT_EQ(preview("document { theme: {} } theme_sample: {}", theme, sample).slide_count(), slides);
    EXPECT_GT(drawn.back().count(glyph), 0);
  }
  list_media(5, "image");
  preview("document { theme: 2 } background_media: 5");
  // The trial background is the first quad, beneath the text, although the file of media 5 was
  // never written.
  EXPECT_EQ(drawn.back().quads.at(0).resource, 5U);
  EXPECT_GT(drawn.back().count(glyph), 0);
}

TEST_F(SlidePreviews, ARefusedRequestDrawsNothing) {
  const auto song = add_song(core, "Hymn");
  const std::string of_song = fmt::format("document {{ song: {} }} ", song);
  const std::string of_show = fmt::format("document {{ show: {} }} ", add_show(core, "Notices"));
  const std::string of_list =
      fmt::format("document {{ playlist: {} }} ", add_playlist(core, "Sunday", {song_item(song)}));
  // Each row is the request's fields, the expected status and a part of the sentence. The size is
  // valid throughout, as `request` adds it.
  for (const auto& [fields, status, words] : std::vector<std::tuple<std::string, int, std::string>>{
           {"", invalid, "RenderPreview carries no source"},
           {"payload: 'x'", pb::Response::QLM_ERR_UNIMPLEMENTED, "not a serialized payload"},
           {of_song + "slide_index: 2", not_found,
            fmt::format("slide 2 of song {}, which has 2 slides", song)},
           {of_song + "role: 3", invalid, "role 3 is not a PreviewRole"},
           {of_song + "background_media: 4", invalid, "the document is not a theme"},
           {of_song + "expected_item { }", invalid, "and this is song"},
           {of_song + "layout: 1", invalid, "a layout override draws a show's slide"},
           {of_show + "layout: 9", invalid, "no variant of this enum has value 9"},
           {of_show + "layout: 1 slide_index: 2", not_found, "which has 2 slides"},
           {of_show + "leave_out_elements: 6", not_found, "element 6 of slide 0 draws nothing"},
           {of_show + "leave_out_elements: 0 role: 2", invalid, "with no layout override"},
           {of_list + "slide_index: 5", not_found, "slide 5 of item 0 of playlist"},
           {of_list + "arrangement: 0", not_found, "whose items carry their own"},
           {of_list + "expected_item { song { song: 1 } }", not_found, "the playlist moved while it was out"},
           {of_list + "role: 2", invalid, "preview the song or show it holds"},
           {"document { theme: 1 } theme_sample: 4 arrangement: 0", invalid, "theme sample 4"},
           {"document { theme: 1 } background_media: 4", not_found, "media"},
           {"document { theme: 99 }", not_found, "theme"}}) {
    const Refusal refusal = core.refusal(request(fields));
    EXPECT_EQ(refusal.status, status) << fields;
    EXPECT_THAT(refusal.message, HasSubstr(words));
  }
  // The request also lacks a source, so the size is checked before the source.
  EXPECT_EQ(core.refusal<pb::RenderPreviewRequest>("width: 4097").message,
            "RenderPreview asks for a width of 4097 pixels, over the 4096 this build rasterises");
  // Slide 0 exists and slide 2 does not. The whole batch is refused before its first picture is
  // drawn.
  auto batch = message<pb::RenderPreviewsRequest>(of_song + "slide_indices: [0, 2] width: 1 height: 1");
  EXPECT_EQ(core.refusal(batch).status, not_found);
  // Resize keeps the bad index 2 and appends zeros, so the ceiling is checked before the slides
  // are looked up.
  batch.mutable_slide_indices()->Resize(65, 0);
  EXPECT_THAT(core.refusal(batch).message, HasSubstr("over the ceiling of 64"));
  EXPECT_THAT(drawn, IsEmpty());

  // The counterpart to the refused rows: an expected item that matches the playlist is drawn.
  preview(of_list + "expected_item { song { song: {} } }", song);
  EXPECT_THAT(drawn, SizeIs(1));
}

TEST_F(SlidePreviews, ABackendThatFailsOrIsMissingIsReported) {
  const auto slide = request("document { song: {} }", add_song(core, "Hymn"));
  answer = QLM_ERR_IO;
  // A backend error surfaces as a failure of the call, not as a refusal of the request.
  EXPECT_STREQ(core.failure(slide).what(),
               "render_preview: the registered preview backend answered QLM_ERR_IO for a 16x9 render");
  EXPECT_EQ(cached(), 0U);
  // The reopened engine has no preview backend, because SetUp registered one with the earlier
  // handle only.
  core.reopen();
  EXPECT_EQ(core.refusal(slide).status, pb::Response::QLM_ERR_UNIMPLEMENTED);
}

TEST_F(SlidePreviews, AFontOfThisComputerDrawsWithoutBeingListedFirst) {
  const auto show = add_show(core, "Shalom", {""});
  add_element(
      show,
      "text { frame { w: 1 h: 1 } content { static_text: 'אב' } autofit { none { } } style { size: 0.1 "
      "line_height: 1 "
      "align: 1 valign: 1 color { a: 1 } font { family: 'Noto Sans Hebrew' weight: 400 style: 1 } } }");
  preview("document { show: {} }", show);
  const auto& quads = drawn.back().quads;
  // The two letters must come from different places on the glyph page. If the font were not found,
  // both would show the same missing-glyph box and their coordinates would match.
  EXPECT_NE(quads.back().uv[2], quads[quads.size() - 2].uv[2]) << "two missing-glyph boxes";
}

}  // namespace
}  // namespace qlm_test
