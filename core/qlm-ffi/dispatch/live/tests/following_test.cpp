/*
 * Checks that changes to songs, shows, themes and playlists reach the published playlist items and
 * the slides on air. A test usually puts a playlist live, clears the events that this caused,
 * sends one write, and then reads the next publication or takes a slide and reads its box.
 * Clearing first matters, because an earlier publication would otherwise answer the wait. Words
 * and themes already on air are expected to stay until a take, so a take comes before most checks
 * of the air.
 */
#include "tests/support/engine/live_test.h"

namespace qlm_test {
namespace {

using testing::ElementsAreArray;

class Following : public LiveTest {
 protected:
  // Makes a theme when the id is 0 and rewrites that theme otherwise, answering its id either way.
  // Autofit is off, so the size read from a box on air is exactly the size given here.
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
  // The theme is set for all songs before the playlist starts, so the first slide is already drawn
  // with it.
  void start_song_under(std::uint64_t theme) const {
    core.call<pb::SetItemTypeThemeRequest>("item_kind: ITEM_KIND_SONG theme: {}", theme);
    start({song_item(add_song(core, "Hymn"))});
  }
  pb::OutputThemes themes_of(const TestScreen& screen) const {
    // Copied out of the response, which is a temporary and gone after this statement. The screen
    // must be among the outputs reported, since the search result is used as it comes.
    const auto outputs = core.call<pb::GetOutputThemesRequest>().outputs();
    return *std::ranges::find(outputs, screen.output(), &pb::OutputThemes::output);
  }

  // The braces in this format are doubled for fmt. `ops` is an argument and keeps its single ones.
  void edit_song(std::uint64_t song, std::string_view ops) const {
    core.call<pb::ApplyEditRequest>(fmt::format("document {{ song: {} }} {}", song, ops));
  }
  // Each item's title and the first line of its first slide, as the next publication has them.
  std::vector<std::string> published_items(std::uint64_t playlist = 0) const {
    // With playlist 0 any playlist's publication will do, so a test that has two playlists names
    // the one it means.
    const pb::Event published = core.events().wait_until([&](const pb::Event& event) {
      return event.has_playlist_resolved() &&
             (!playlist || event.playlist_resolved().resolved().playlist() == playlist);
    });
    std::vector<std::string> items;
    for (const auto& item : published.playlist_resolved().resolved().items()) {
      // An item without slides still gets its place in the list, as its title with nothing after
      // the colon.
      items.push_back(
          fmt::format("{}: {}", item.title(), item.slides_size() ? item.slides(0).first_line() : ""));
    }
    return items;
  }
  // The words of an item's first slide on air.
  std::string on_air_at(int item) const {
    // This is a real take: it moves the live position and brings a waiting theme change on air.
    // Read box_on() first where the state before a take matters.
    core.call<pb::GoToRequest>("item_index: {}", item);
    return box_on().text;
  }
  // The first words of every item on air, after which the live playlist ends.
  std::vector<std::string> on_air(int items) const {
    std::vector<std::string> words;
    for (int item = 0; item < items; ++item) words.push_back(on_air_at(item));
    // Asking for one item past the end must be refused with the exact count, so an item left over
    // or lost fails here. With one item, item 1 is refused as "no item 1: it has 1,".
    EXPECT_THAT(core.refusal<pb::GoToRequest>("item_index: {}", items).message,
                HasSubstr(fmt::format("no item {}: it has {},", items, items)));
    return words;
  }
};

// The edit changes the second slide while the first is on air, so it shows only when that slide is
// taken.
TEST_F(Following, ALyricEditedOnAirIsThereAtTheNextTake) {
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one", "two"}));
  start({group_item("Worship", {song_item(hymn)})});
  core.call<pb::ApplyEditRequest>(
      "document { song: {} } ops { set_section_lines { section_index: 1 lines: 'too' } }", hymn);
  next();
  EXPECT_EQ(box_on().text, "too");

  // The undo changes the song under a slide that is showing. The box keeps "too" until the same
  // slide is taken again, and then has "two".
  core.call<pb::UndoRequest>("document { song: {} }", hymn);
  EXPECT_EQ(box_on().text, "too");
  core.call<pb::GoToRequest>("slide_index: 1");
  EXPECT_EQ(box_on().text, "two");
}

TEST_F(Following, AnEditReachesEveryItemOfItsSongOnAirAndInTheListAndLeavesTheOthers) {
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one", "two"}));
  const std::uint64_t other = add_song(core, sample_song("Other", {"three"}));
  // Groups are flattened in what is published and in item indexes, so the hymn is both item 0 and
  // item 2.
  start({song_item(hymn), song_item(other), group_item("Again", {song_item(hymn)})});
  // Going live published this playlist already, with the old words.
  core.events().clear();

  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'won' } }");
  EXPECT_THAT(published_items(), ElementsAre("Hymn: won", "Other: three", "Hymn: won"));
  // Item 2 is the copy inside the group, and item 1 is the song that the edit must leave as it
  // was.
  EXPECT_EQ(on_air_at(2), "won");
  EXPECT_EQ(on_air_at(1), "three");

  edit_text_field("song", hymn, "title", "Grace");
  EXPECT_THAT(published_items(), ElementsAre("Grace: won", "Other: three", "Grace: won"));
  // The edits go back and forth between the two songs, so each list also shows that the changes
  // made earlier to the other one were kept.
  edit_text_field("song", other, "title", "Psalm");
  EXPECT_THAT(published_items(), ElementsAre("Grace: won", "Psalm: three", "Grace: won"));
  edit_song(other, "ops { set_section_lines { section_index: 0 lines: 'tree' } }");
  EXPECT_THAT(published_items(), ElementsAre("Grace: won", "Psalm: tree", "Grace: won"));
  EXPECT_EQ(on_air_at(0), "won");
  EXPECT_EQ(on_air_at(1), "tree");
}

// Each round types in the hymn, changes something else by another way, and types in the hymn
// again. The second keystroke must build on the other change and not on what the first one
// resolved.
TEST_F(Following, AnEditAfterOtherChangesBringsThemAlong) {
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one"}));
  pb::Song other = sample_song("Other", {"three"});
  other.set_id(add_song(core, other));
  const std::uint64_t sunday = start({song_item(hymn), song_item(other.id())});
  // Typed before the other song changes, when that one still reads "three".
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'won' } }");

  // A song written whole, while another is being typed in: the next keystroke keeps what it brought.
  *other.mutable_sections(0)->mutable_lines(0) = "tree";
  core.call<pb::UpsertSongRequest>("song { {} }", other.ShortDebugString());
  // Drops what the whole write published, so the list read next can only come from the keystroke.
  core.events().clear();
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'wan' } }");
  EXPECT_THAT(published_items(), ElementsAre("Hymn: wan", "Other: tree"));
  EXPECT_EQ(on_air_at(1), "tree");

  // A playlist that is only listed, reordered through its open copy, which republishes it whole.
  const std::uint64_t evening = add_playlist(core, "Evening", {song_item(hymn), song_item(other.id())});
  // The hymn is typed in once with Evening in its first order, before the items are swapped.
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'win' } }");
  core.call<pb::ApplyEditRequest>(fmt::format(
      "document {{ playlist: {} }} ops {{ set_playlist_items {{ items {{ {} }} items {{ {} }} }} }}", evening,
      song_item(other.id()).ShortDebugString(), song_item(hymn).ShortDebugString()));
  core.events().clear();
  edit_song(hymn, "ops { set_section_lines { section_index: 0 lines: 'wen' } }");
  // Evening has both its new order and the new word, while the live playlist has the new word in
  // its own order.
  EXPECT_THAT(published_items(evening), ElementsAre("Other: tree", "Hymn: wen"));
  EXPECT_THAT(published_items(sunday), ElementsAre("Hymn: wen", "Other: tree"));
}

// Whoever sends them (the editors, the assistant, church sync's landing, the demo), the writes of a
// song or show reach a playlist live and one only listed at once: new words, however they were
// written, and the document leaving its playlists for the trash and coming back.
TEST_F(Following, EveryWriterOfANamedSongOrShowBringsTheListsAndTheAirAlong) {
  // One way of writing, with what must follow. `live` is the playlist on air, hymn first; `listed`
  // is the one that is not, notices first; `aired` is the words of each live item in turn.
  struct Writer {
    std::string_view name;
    std::function<void(std::uint64_t hymn, std::uint64_t notices)> write;
    std::vector<std::string> live, listed, aired;
  };
  const auto trash = [&](std::uint64_t notices) {
    // The document leaves its playlists along with going to the trash, so both lists are expected
    // to shrink to the hymn.
    core.call<pb::TrashDocumentRequest>("document { show: {} } remove_from_playlists: true", notices);
  };
  const std::vector<Writer> writers{
      {"UpsertSong",
       [&](std::uint64_t hymn, std::uint64_t) {
         // Starts from the stored song and changes one line, so the write carries everything else,
         // its id included, unchanged.
         pb::Song written = song(hymn);
         *written.mutable_sections(0)->mutable_lines(0) = "won";
         core.call<pb::UpsertSongRequest>("song { {} }", written.ShortDebugString());
       },
       {"Hymn: won", "Notices: abc"},
       {"Notices: abc", "Hymn: won"},
       {"won", "abc"}},
      {"UpsertShow",
       [&](std::uint64_t, std::uint64_t notices) {
         pb::Show written = show(notices);
         written.mutable_slides(0)->mutable_elements(0)->mutable_text()->mutable_content()->set_static_text(
             "abd");
         core.call<pb::UpsertShowRequest>("show { {} }", written.ShortDebugString());
       },
       {"Hymn: one", "Notices: abd"},
       {"Notices: abd", "Hymn: one"},
       {"one", "abd"}},
      {"ApplySongText",
       [&](std::uint64_t hymn, std::uint64_t) {
         // The escape is doubled so that the text format, and not C++, turns it into a line break:
         // the song's text is "Verse" on one line and "won" on the next.
         core.call<pb::ApplySongTextRequest>("song: {} text: 'Verse\\nwon'", hymn);
       },
       {"Hymn: won", "Notices: abc"},
       {"Notices: abc", "Hymn: won"},
       {"won", "abc"}},
      {"ApplyShowText",
       [&](std::uint64_t, std::uint64_t notices) {
         core.call<pb::ApplyShowTextRequest>("show: {} text: 'abd'", notices);
       },
       {"Hymn: one", "Notices: abd"},
       {"Notices: abd", "Hymn: one"},
       {"one", "abd"}},
      {"TrashDocument",
       [&](std::uint64_t, std::uint64_t notices) { trash(notices); },
       {"Hymn: one"},
       {"Hymn: one"},
       {"one"}},
      {"RestoreDocument",
       [&](std::uint64_t, std::uint64_t notices) {
         trash(notices);
         // Trashing published both playlists without the show. Only what the restore publishes may
         // answer the check, and there the show is back in its old place in each list.
         core.events().clear();
         core.call<pb::RestoreDocumentRequest>("document { show: {} } undo_trash: true", notices);
       },
       {"Hymn: one", "Notices: abc"},
       {"Notices: abc", "Hymn: one"},
       {"one", "abc"}},
  };
  // The rounds share one library, so songs and playlists of the same name pile up. The checks go
  // by the ids made in the round.
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one"}));
    const std::uint64_t notices = add_show(core, "Notices", {"abc"});
    const std::uint64_t evening = add_playlist(core, "Evening", {show_item(notices), song_item(hymn)});
    const std::uint64_t sunday = start({song_item(hymn), show_item(notices)});
    core.events().clear();

    writer.write(hymn, notices);
    // Both playlists are published after a single write, so each is waited for by its id.
    EXPECT_THAT(published_items(sunday), ElementsAreArray(writer.live));
    EXPECT_THAT(published_items(evening), ElementsAreArray(writer.listed));
    EXPECT_THAT(on_air(static_cast<int>(writer.aired.size())), ElementsAreArray(writer.aired));
  }
}

// Loose and Spare are in no playlist, and New is only created, so none of the three writes changes
// a resolution.
TEST_F(Following, AWriteToWhatNoPlaylistNamesRepublishesNothing) {
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one"}));
  pb::Song loose = sample_song("Loose", {"free"});
  loose.set_id(add_song(core, loose));
  const std::uint64_t notices = add_show(core, "Spare", {"abc"});
  add_playlist(core, "Evening", {song_item(hymn)});
  start({song_item(hymn)});
  core.events().clear();

  *loose.mutable_sections(0)->mutable_lines(0) = "freed";
  core.call<pb::UpsertSongRequest>("song { {} }", loose.ShortDebugString());
  core.call<pb::ApplyShowTextRequest>("show: {} text: 'abd'", notices);
  add_song(core, "New");
  EXPECT_THAT(core.events().take({pb::Event::kPlaylistResolved}), IsEmpty());
  // Shows that the write did take place, so the silence above is not that of a request that did
  // nothing.
  EXPECT_EQ(song(loose.id()).sections(0).lines(0), "freed");
  EXPECT_THAT(on_air(1), ElementsAre("one"));
}

// The theme is changed through its open copy while one song is on air and the other is being typed
// in.
TEST_F(Following, AThemeEditOpenForEditingWaitsForTheTakeThoughAnotherSongIsTyped) {
  const std::uint64_t look = lyrics_theme("", 0.1F);
  core.call<pb::SetItemTypeThemeRequest>("item_kind: ITEM_KIND_SONG theme: {}", look);
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"one"}));
  const std::uint64_t other = add_song(core, sample_song("Other", {"three"}));
  start({song_item(hymn), song_item(other)});
  // Opens the other song before the theme changes, so the later keystroke follows an edit made
  // under the old size.
  edit_song(other, "ops { set_section_lines { section_index: 0 lines: 'tree' } }");

  core.call<pb::ApplyEditRequest>(
      "document { theme: {} } ops { set_property { path: 'roles.lyrics.style.size' value { float_value: 0.05 "
      "} } }",
      look);
  edit_song(other, "ops { set_section_lines { section_index: 0 lines: 'free' } }");
  // The keystroke resolved the playlist again, yet the hymn on air must keep the size it was taken
  // with.
  EXPECT_EQ(box_on().element.style.size, 0.1F);
  EXPECT_EQ(on_air_at(1), "free");
  EXPECT_EQ(box_on().element.style.size, 0.05F);
  // Going back to the first song is a take as well, so it comes back in the new size.
  on_air_at(0);
  EXPECT_EQ(box_on().element.style.size, 0.05F);
}

// The wall follows the song's theme and the stage its own, so each change must mark only the
// output that uses the theme.
TEST_F(Following, AThemeEditIsPendingUntilTheNextTake) {
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  const std::uint64_t band = stage_theme("next_slide_text");
  const TestScreen stage(core, 2, pb::OUTPUT_KIND_STAGE, band);
  const std::uint64_t look = lyrics_theme("", 0.1F);
  start_song_under(look);
  EXPECT_THAT(themes_of(wall).next_take_themes(), ElementsAre(look));

  // Given the id, this rewrites the theme in use instead of adding another.
  lyrics_theme("", 0.05F, look);
  EXPECT_TRUE(themes_of(wall).pending());
  EXPECT_FALSE(themes_of(stage).pending());
  // The same id again, now with the current slide where the next one was, which makes the stage
  // wait for a take too.
  stage_theme("current_slide_text", band);
  EXPECT_TRUE(themes_of(stage).pending());
  EXPECT_EQ(box_on().element.style.size, 0.1F);

  // Removes the reports of waiting themes, so that the last one found below comes after the take.
  core.events().clear();
  next();
  EXPECT_EQ(box_on().element.style.size, 0.05F);
  EXPECT_EQ(scene()->stage_scenes.at(qlm_domain::OutputId{stage.output()})->elements[0].key.text,
            "Third line");
  // A take may report more than once, and the last report is the one that must have nothing
  // pending.
  const pb::Event last_report = core.events().take({pb::Event::kOutputThemesChanged}).back();
  for (const auto& output : last_report.output_themes_changed().outputs()) EXPECT_FALSE(output.pending());

  // Playlist 0 ends the live playlist, and then there is no next take to name themes for.
  core.call<pb::SetLivePlaylistRequest>("playlist: 0");
  EXPECT_THAT(themes_of(wall).next_take_themes(), IsEmpty());
}

// The first family can be found, so no substitution is reported. The second cannot, and the event
// gives the family that was asked for.
TEST_F(Following, ASongIsDrawnInTheSystemFontThatItsThemeNames) {
  start_song_under(lyrics_theme("JetBrains Mono", 0.1F));
  EXPECT_THAT(core.events().take({pb::Event::kFontSubstituted}), IsEmpty());
  start_song_under(lyrics_theme("No Such Family", 0.1F));
  EXPECT_EQ(core.events().wait_for(pb::Event::kFontSubstituted).font_substituted().requested().family(),
            "No Such Family");
}

TEST_F(Following, GoingLiveMarksSongsUsedAndAFailureKeepsWhatWasLive) {
  const std::uint64_t sunday = start({song_item(add_song(core, "Hymn"))});
  // SQL's count of a column leaves out nulls, so 1 means that the only song now has a time of use.
  EXPECT_EQ(core.handle()->dispatcher.db()->query("SELECT count(last_used_at) FROM songs").value<int>(), 1);
  // There is no playlist 9. The refusal must come before anything is given up, so the old playlist
  // is still live.
  EXPECT_EQ(core.refusal<pb::SetLivePlaylistRequest>("playlist: 9").status, not_found);
  EXPECT_EQ(state().live_playlist(), sunday);
}

// The name is edited without being saved, and then the placeholder is filled in the same playlist.
// Writing the filled item must not put the old name back.
TEST_F(Following, AFilledPlaceholderKeepsUnsavedEditsAndReachesTheAir) {
  const std::uint64_t sunday = start(
      {show_item(add_show(core, "First", {"abc"})), group_item("Sermon", {placeholder_item("a song")})});
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"filled"}));
  const auto fill = [&](int index) {
    return message<pb::ResolvePlaceholderRequest>("playlist: {} item_index: {} replacement { {} }", sunday,
                                                  index, song_item(hymn).ShortDebugString());
  };
  // Indexes count flattened items: the show is 0 and the placeholder inside the group is 1. An
  // item of the wrong kind and an index past the end are refused differently.
  EXPECT_THAT(core.refusal(fill(0)), IsRefusal(invalid_arg, "item 0 is not a placeholder"));
  EXPECT_THAT(core.refusal(fill(2)), IsRefusal(not_found, "not found: item 2: this playlist has 2 items"));

  edit_text_field("playlist", sunday, "name", "Easter");
  core.call(fill(1));
  // The show's single slide is on air, so one step lands on the item just filled.
  next();
  EXPECT_EQ(box_on().text, "filled");

  // Reading after a reopen shows that both changes were stored and not merely held in the open
  // copy.
  core.reopen();
  const pb::Playlist stored = playlist(sunday);
  EXPECT_EQ(stored.name(), "Easter");
  // The stored playlist keeps its nesting, so flattened item 1 is the first item of the group at
  // position 1.
  EXPECT_EQ(stored.items(1).group().items(0).song().song(), hymn);
}

}  // namespace
}  // namespace qlm_test
