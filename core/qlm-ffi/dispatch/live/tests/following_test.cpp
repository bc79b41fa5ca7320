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

  void edit_song(std::uint64_t song, std::string_view ops) const {
    core.call<pb::ApplyEditRequest>(fmt::format("document {{ song: {} }} {}", song, ops));
  }
  // Each item's title and the first line of its first slide, as the next publication has them.
  std::vector<std::string> published_items(std::uint64_t playlist = 0) const {
    const pb::Event published = core.events().wait_until([&](const pb::Event& event) {
      return event.has_playlist_resolved() &&
             (!playlist || event.playlist_resolved().resolved().playlist() == playlist);
    });
    std::vector<std::string> items;
    for (const auto& item : published.playlist_resolved().resolved().items()) {
      items.push_back(
          fmt::format("{}: {}", item.title(), item.slides_size() ? item.slides(0).first_line() : ""));
    }
    return items;
  }
  // The words of an item's first slide on air.
  std::string on_air_at(int item) const {
    core.call<pb::GoToRequest>("item_index: {}", item);
    return box_on().text;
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

TEST_F(Following, AnEditReachesEveryItemOfItsSongOnAirAndInTheListAndLeavesTheOthers) {
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one", "two"}));
  const std::uint64_t other = add_song(core, sample_song("Other", {"three"}));
  start({song_item(hymn), song_item(other), group_item("Again", {song_item(hymn)})});
  core.events().clear();

  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'won' } }");
  EXPECT_THAT(published_items(), ElementsAre("Hymn: won", "Other: three", "Hymn: won"));
  EXPECT_EQ(on_air_at(2), "won");
  EXPECT_EQ(on_air_at(1), "three");

  edit_text_field("song", hymn, "title", "Grace");
  EXPECT_THAT(published_items(), ElementsAre("Grace: won", "Other: three", "Grace: won"));
  edit_text_field("song", other, "title", "Psalm");
  EXPECT_THAT(published_items(), ElementsAre("Grace: won", "Psalm: three", "Grace: won"));
  edit_song(other, "ops { set_section_lines { section_index: 0 lines: 'tree' } }");
  EXPECT_THAT(published_items(), ElementsAre("Grace: won", "Psalm: tree", "Grace: won"));
  EXPECT_EQ(on_air_at(0), "won");
  EXPECT_EQ(on_air_at(1), "tree");
}

TEST_F(Following, AnEditAfterOtherChangesBringsThemAlong) {
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one"}));
  pb::Song other = sample_song("Other", {"three"});
  other.set_id(add_song(core, other));
  const std::uint64_t sunday = start({song_item(hymn), song_item(other.id())});
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'won' } }");

  // A song written whole, while another is being typed in.
  *other.mutable_sections(0)->mutable_lines(0) = "tree";
  core.call<pb::UpsertSongRequest>("song { {} }", other.ShortDebugString());
  core.events().clear();
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'wan' } }");
  EXPECT_THAT(published_items(), ElementsAre("Hymn: wan", "Other: tree"));
  EXPECT_EQ(on_air_at(1), "tree");

  // A playlist that is only listed, reordered through its open copy, which republishes it whole.
  const std::uint64_t evening = add_playlist(core, "Evening", {song_item(hymn), song_item(other.id())});
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'win' } }");
  core.call<pb::ApplyEditRequest>(fmt::format(
      "document {{ playlist: {} }} ops {{ set_playlist_items {{ items {{ {} }} items {{ {} }} }} }}", evening,
      song_item(other.id()).ShortDebugString(), song_item(hymn).ShortDebugString()));
  core.events().clear();
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'wen' } }");
  EXPECT_THAT(published_items(evening), ElementsAre("Other: tree", "Hymn: wen"));
  EXPECT_THAT(published_items(sunday), ElementsAre("Hymn: wen", "Other: tree"));
}

TEST_F(Following, AThemeEditOpenForEditingWaitsForTheTakeThoughAnotherSongIsTyped) {
  const std::uint64_t look = lyrics_theme("", 0.1F);
  core.call<pb::SetItemTypeThemeRequest>("item_kind: ITEM_KIND_SONG theme: {}", look);
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one"}));
  const std::uint64_t other = add_song(core, sample_song("Other", {"three"}));
  start({song_item(hymn), song_item(other)});
  edit_song(other, "ops { set_section_lines { section_index: 0 lines: 'tree' } }");

  core.call<pb::ApplyEditRequest>(
      "document { theme: {} } ops { set_property { path: 'roles.lyrics.style.size' value { float_value: 0.05 "
      "} } }",
      look);
  edit_song(other, "ops { set_section_lines { section_index: 0 lines: 'free' } }");
  EXPECT_EQ(box_on().element.style.size, 0.1F);
  EXPECT_EQ(on_air_at(1), "free");
  EXPECT_EQ(box_on().element.style.size, 0.05F);
  on_air_at(0);
  EXPECT_EQ(box_on().element.style.size, 0.05F);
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
