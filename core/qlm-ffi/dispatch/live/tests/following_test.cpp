#include "tests/support/engine/live_test.h"

namespace qlm_test {
namespace {

class Following : public LiveTest {
 protected:
  std::uint64_t lyrics_theme(std::string_view family, float size, std::uint64_t id = 0) const {
    return core
        .call<pb::UpsertThemeRequest>(
            "theme { id: {} name: 'Look' kind: THEME_KIND_PRESENTATION roles { key: {} value { "
            "frame { w: 1 h: 1 } autofit { none { } } style { size: {} line_height: 1 align: ALIGN_LEFT "
            "valign: VALIGN_TOP "
            "color { a: 1 } effects { } font { family: '{}' weight: 400 style: FONT_STYLE_NORMAL } } } } }",
            id, int{pb::TEXT_ROLE_LYRICS}, size, family)
        .theme();
  }
  void start_song_under(std::uint64_t theme) const {
    core.call<pb::SetItemTypeThemeRequest>("item_kind: ITEM_KIND_SONG theme: {}", theme);
    start({song_item(add_song(core, "Hymn"))});
  }
  pb::OutputThemes themes_of(const TestScreen& screen) const {
    const auto outputs = core.call<pb::GetOutputThemesRequest>().outputs();
    return *std::ranges::find(outputs, screen.output(), &pb::OutputThemes::output);
  }
};

TEST_F(Following, ALyricEditedOnAirIsThereAtTheNextTake) {
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one", "two"}));
  start({group_item("Worship", {song_item(hymn)})});
  core.call<pb::ApplyEditRequest>(
      "document { song: {} } ops { set_section_lines { section_index: 1 lines: 'too' } }", hymn);
  next();
  EXPECT_EQ(box_on().text, "too");

  core.call<pb::UndoRequest>("document { song: {} }", hymn);
  EXPECT_EQ(box_on().text, "too");
  core.call<pb::GoToRequest>("slide_index: 1");
  EXPECT_EQ(box_on().text, "two");
}

TEST_F(Following, AThemeEditIsPendingUntilTheNextTake) {
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  const std::uint64_t band = stage_theme("next_slide_text");
  const TestScreen stage(core, 2, pb::OUTPUT_KIND_STAGE, band);
  const std::uint64_t look = lyrics_theme("", 0.1F);
  start_song_under(look);
  EXPECT_THAT(themes_of(wall).next_take_themes(), ElementsAre(look));

  lyrics_theme("", 0.05F, look);
  EXPECT_TRUE(themes_of(wall).pending());
  EXPECT_FALSE(themes_of(stage).pending());
  stage_theme("current_slide_text", band);
  EXPECT_TRUE(themes_of(stage).pending());
  EXPECT_EQ(box_on().element.style.size, 0.1F);

  core.events().clear();
  next();
  EXPECT_EQ(box_on().element.style.size, 0.05F);
  EXPECT_EQ(scene()->stage_scenes.at(qlm_domain::OutputId{stage.output()})->elements[0].key.text,
            "Third line");
  const pb::Event last_report = core.events().take({pb::Event::kOutputThemesChanged}).back();
  for (const auto& output : last_report.output_themes_changed().outputs()) EXPECT_FALSE(output.pending());

  core.call<pb::SetLivePlaylistRequest>("playlist: 0");
  EXPECT_THAT(themes_of(wall).next_take_themes(), IsEmpty());
}

TEST_F(Following, ASongIsDrawnInTheSystemFontThatItsThemeNames) {
  start_song_under(lyrics_theme("JetBrains Mono", 0.1F));
  EXPECT_THAT(core.events().take({pb::Event::kFontSubstituted}), IsEmpty());
  start_song_under(lyrics_theme("No Such Family", 0.1F));
  EXPECT_EQ(core.events().wait_for(pb::Event::kFontSubstituted).font_substituted().requested().family(),
            "No Such Family");
}

TEST_F(Following, GoingLiveMarksSongsUsedAndAFailureKeepsWhatWasLive) {
  const std::uint64_t sunday = start({song_item(add_song(core, "Hymn"))});
  EXPECT_EQ(core.handle()->dispatcher.db()->query("SELECT count(last_used_at) FROM songs").value<int>(), 1);
  EXPECT_EQ(core.refusal<pb::SetLivePlaylistRequest>("playlist: 9").status, not_found);
  EXPECT_EQ(state().live_playlist(), sunday);
}

TEST_F(Following, AFilledPlaceholderKeepsUnsavedEditsAndReachesTheAir) {
  const std::uint64_t sunday = start(
      {show_item(add_show(core, "First", {"abc"})), group_item("Sermon", {placeholder_item("a song")})});
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"filled"}));
  const auto fill = [&](int index) {
    return message<pb::ResolvePlaceholderRequest>("playlist: {} item_index: {} replacement { {} }", sunday,
                                                  index, song_item(hymn).ShortDebugString());
  };
  EXPECT_THAT(core.refusal(fill(0)), IsRefusal(invalid_arg, "item 0 is not a placeholder"));
  EXPECT_THAT(core.refusal(fill(2)), IsRefusal(not_found, "not found: item 2: this playlist has 2 items"));

  edit_text_field("playlist", sunday, "name", "Easter");
  core.call(fill(1));
  next();
  EXPECT_EQ(box_on().text, "filled");

  core.reopen();
  const pb::Playlist stored = playlist(sunday);
  EXPECT_EQ(stored.name(), "Easter");
  EXPECT_EQ(stored.items(1).group().items(0).song().song(), hymn);
}

}  // namespace
}  // namespace qlm_test
