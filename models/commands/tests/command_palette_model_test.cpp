/*
 * Drives the palette model with scripted sources and checks its groups, selection, verbs and
 * previews. The fixture opens the palette and catches the chosen action; `find` types a query and
 * flattens the groups into one string, while `choose` goes through opening, typing and submitting.
 * The steps of a test share one palette, so the scope and the recent rows carry over from step to
 * step and their order matters.
 */
#include "models/commands/command_palette_model.h"

#include "tests/support/models/model_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using Palette::Modifier;
using Palette::Scope;

pb::ScriptureRef verses(std::uint32_t book, std::uint32_t chapter, std::uint32_t from, std::uint32_t to) {
  pb::ScriptureRef reference;
  reference.set_translation("kjv");
  reference.set_book(book);
  reference.set_chapter(chapter);
  reference.set_from_verse(from);
  reference.set_to_verse(to);
  return reference;
}

pb::ScriptureRef johnThree(std::uint32_t from, std::uint32_t to) { return verses(43, 3, from, to); }

// Covers the answers a lookup can give: a passage that is not installed, a chapter with an open
// end, a range of verses, and nothing for ordinary words.
std::optional<Palette::Passage> lookUp(const QString& query) {
  if (query == "tobit 1") return Palette::Passage();
  if (query == "ps 23") {
    // A whole chapter, as the engine reads a reference without verses.
    Palette::Passage passage{verses(19, 23, 1, 65535), "Psalms 23"};
    for (std::uint32_t verse = 1; verse <= 6; ++verse) {
      passage.verses.push_back({qformat("Psalms 23:{}", verse), "x", verses(19, 23, verse, verse)});
    }
    return passage;
  }
  if (!query.startsWith("jn")) return std::nullopt;
  Palette::Passage passage{johnThree(16, 21), "John 3"};
  // Verse 16 has 150 characters, the longest text a slide shows whole; the others have 151 and are
  // cut.
  for (std::uint32_t verse = 16; verse <= 21; ++verse) {
    passage.verses.push_back(
        {qformat("John 3:{}", verse), QString(verse == 16 ? 150 : 151, 'x'), johnThree(verse, verse)});
  }
  return passage;
}

class PaletteModelTest : public testing::Test {
 protected:
  // The sources left unset are part of the test: without a playlist name, the cues appear under
  // “Playlist”.
  PaletteModelTest() {
    palette.sources = {
        .cues =
            [] { return std::vector<Palette::Cue>{{"Notices", "Show", 1}, {"Amazing Grace", "Song", 3}}; },
        .songs =
            [](const QString& query) {
              if (query == "timer")
                return std::vector<Palette::SongHit>{{7, "Power in the Blood", "…Calvary’s tide…"}};
              // This is the constructor that takes a count and a value: the comparison gives one
              // hit for “grace” and none for anything else.
              return std::vector<Palette::SongHit>(query == "grace", {9, "Grace Alone"});
            },
        .scripture = lookUp};
    palette.onAction = [this](const Palette::Action& action) { chosen = action; };
    palette.open();
  }

  // "Group: row, row | Group: row"
  QString find(const QString& query) {
    palette.setQuery(query);
    QStringList groups;
    for (const Palette::Group& group : palette.groups()) {
      QStringList names;
      for (const Palette::Row& row : group.rows) names << row.name;
      // A group has either a note or rows, so the two can be joined without a separator.
      groups << group.label + ": " + group.note + names.join(", ");
    }
    return groups.join(" | ");
  }

  // Opens the palette each time because submitting closes it. An action of another kind makes
  // std::get throw, which fails the test.
  template <class Kind>
  Kind choose(const QString& query, Modifier modifier = Modifier::none) {
    palette.open();
    palette.setQuery(query);
    palette.submit(modifier);
    EXPECT_FALSE(palette.isOpen());
    return std::get<Kind>(chosen.value());
  }

  CommandPaletteModel palette;
  std::optional<Palette::Action> chosen;
};

TEST_F(PaletteModelTest, GroupsWhatItFindsByScope) {
  // Blanks are trimmed to an empty query, which browses. There is no Recent group yet, as nothing
  // has been chosen.
  EXPECT_EQ(find("  "), "Screens: Black, Cover, Freeze, Clear overlay, Stage message…");
  // The stage message is found by its word “band”. One letter is too short to search the cues and
  // songs.
  EXPECT_EQ(find("b"), "Screens: Black, Stage message…");
  EXPECT_EQ(find("BLACKOUT"), "Screens: Black");
  EXPECT_EQ(find("re"), "Library: Rescan library");
  EXPECT_EQ(find("z"), "");
  EXPECT_TRUE(palette.emptyNotice().startsWith("Nothing matches “z”."));
  EXPECT_EQ(find("tobit 1"), "tobit 1: That passage isn’t in the installed translations.");
  EXPECT_EQ(find("jn"), "John 3 · KJV: John 3:16–21, John 3:16, John 3:17, John 3:18");
  EXPECT_EQ(find("ps 23"), "Psalms 23 · KJV: Psalms 23:1–6, Psalms 23:1, Psalms 23:2, Psalms 23:3");
  // The blanks around the query are trimmed, and the cue matches in the middle of its title.
  EXPECT_EQ(find(" grace "), "Playlist: Amazing Grace | Songs: Grace Alone");
  EXPECT_EQ(palette.preview().detail, "Song · item 2 of 2");

  // One step leads from all scopes to the playlist. Two steps back from there wrap around to
  // scripture, since 1 - 2 + 4 = 3.
  palette.cycle(1);
  EXPECT_EQ(find("grace"), "Playlist: Amazing Grace");
  EXPECT_EQ(find(""), "Playlist: Notices, Amazing Grace");
  palette.cycle(-2);
  // The wider cap of a single scope fits the whole passage and its six verses.
  EXPECT_EQ(find("jn").count("John 3:"), 7);
}

TEST_F(PaletteModelTest, ASongFoundByASpellingSaysSo) {
  EXPECT_EQ(find("timer"), "Songs: Power in the Blood");
  EXPECT_EQ(palette.groups().back().rows.front().detail, "Spelled like “timer” · …Calvary’s tide…");
  find("grace");
  EXPECT_EQ(palette.groups().back().rows.front().detail, "") << "a title that shows the word needs no note";
}

TEST_F(PaletteModelTest, FindsTheThemeEditorByItsWords) {
  EXPECT_EQ(find("edit th"), "Library: Themes");
  EXPECT_EQ(find("design"), "Library: Themes");
  choose<Palette::OpenThemes>("themes");
}

TEST_F(PaletteModelTest, FindsTheAssistantAmongTheSettingsByItsTitleAndWordsButNotInsideThem) {
  for (const char* query : {"ai", "AI assistant", "agent", "permis"}) {
    EXPECT_EQ(find(query), "Settings: AI assistant") << query;
  }
  // Only beginnings of the name and words count, so a piece from inside “assistant” finds nothing.
  EXPECT_EQ(find("sistant"), "");
  choose<Palette::OpenAssistant>("agent");
  // The groups of the last query can still be read after the palette has closed.
  EXPECT_EQ(palette.groups().front().rows.front().id, "local:assistant");
}

TEST_F(PaletteModelTest, ModifiersChangeTheActionAndRecentsKeepTheLastFour) {
  EXPECT_EQ(choose<QlmCommand>("cover", Modifier::shift), QlmCommand::logo);
  EXPECT_EQ(choose<QlmCommand>("black"), QlmCommand::blank);
  EXPECT_EQ(choose<Palette::GoToCue>("notices").itemIndex, 1);
  // The first row is the whole passage, so the range runs to 21.
  EXPECT_EQ(choose<Palette::FireScripture>("jn").reference.to_verse(), 21U);
  EXPECT_EQ(choose<Palette::PreviewScripture>("jn", Modifier::shift).label, "John 3:16–21");
  EXPECT_EQ(choose<Palette::AddScripture>("jn", Modifier::command).reference.from_verse(), 16U);
  choose<Palette::RescanLibrary>("scan");

  palette.open();
  // Newest first. The passage was chosen three times but is listed once, and Cover, the oldest of
  // five, has dropped out.
  EXPECT_TRUE(find("").endsWith("Recent: Rescan library, John 3:16–21, Notices, Black"));
  EXPECT_EQ(palette.emptyNotice(), "");
}

TEST_F(PaletteModelTest, ArrowsTreatTheTilesAsOneLine) {
  choose<QlmCommand>("black");
  choose<QlmCommand>("cover");
  palette.open();
  // Nothing is selected after opening, so moving across does nothing and submitting leaves the
  // palette open.
  EXPECT_FALSE(palette.moveAcross(1));
  palette.submit(Modifier::none);
  EXPECT_TRUE(palette.isOpen());

  palette.moveDown();
  // A step that is too long stops at the last of the five tiles, index 4.
  EXPECT_TRUE(palette.moveAcross(9));
  EXPECT_EQ(palette.selection(), 4);
  // Down leaves the strip for the two recent rows, 5 and 6, and stays on the last.
  for (const int expected : {5, 6, 6}) {
    palette.moveDown();
    EXPECT_EQ(palette.selection(), expected);
  }
  EXPECT_FALSE(palette.moveAcross(-1));
  palette.moveUp();
  EXPECT_EQ(palette.selection(), 0);
}

TEST_F(PaletteModelTest, SaysWhatTheSelectedRowWouldDo) {
  palette.isOn = [](QlmCommand command) { return command == QlmCommand::blank; };
  find("black");
  EXPECT_EQ(palette.verbs(),
            (std::vector<Palette::Verb>{{"Enter", "Turn off", true}, {"B", "works without opening this"}}));
  EXPECT_EQ(palette.preview().title, "Black · on");

  find("jn");
  // Typing has already selected the whole passage, so one step down reaches verse 16 and the next
  // verse 17.
  palette.moveDown();
  EXPECT_EQ(palette.preview().slide, QString(150, 'x'));
  palette.moveDown();
  EXPECT_EQ(palette.preview().slide, QString(147, 'x') + "…");
}

TEST_F(PaletteModelTest, SpaceFlipsOnlyAChosenSwitchAndShowsARefusal) {
  bool isOn = false;
  // Reads `isOn` by reference at each call, so a flip shows when the rows are next listed.
  const auto rows = [&] {
    return std::vector<SettingsSearchRow>{{.id = "port", .name = "Port", .words = {"phones"}},
                                          {.id = "allow", .name = "Phones may connect", .isOn = isOn}};
  };
  const auto flipOnce = [&](const QString&) {
    // The exchange returns the old value: the first flip succeeds and turns the switch on, and
    // later ones are refused.
    return std::exchange(isOn, true) ? std::optional<QString>("In use") : std::nullopt;
  };
  palette.sources.settings = {{rows, flipOnce}};

  EXPECT_EQ(find("phon"), "Settings: Phones may connect, Port");
  // The switch is the first row but has not been chosen with an arrow key, so Space is left alone.
  // Moving up stays on that row and counts as choosing it.
  EXPECT_FALSE(palette.pressSpace());
  palette.moveUp();
  EXPECT_TRUE(palette.pressSpace());
  EXPECT_EQ(palette.verbs().back().label, "Turn off");
  // A refused flip still consumes the key, and the refusal takes the place of the row's detail.
  EXPECT_TRUE(palette.pressSpace());
  EXPECT_EQ(palette.selectedRow()->detail, "In use");
}

}  // namespace
}  // namespace qlm_test
