/*
 * Works the page round the words: the property chips and their panels, the arrangement row and its
 * menu, and the life of the model behind them. Each test starts with the hymn open in its window,
 * acts by pointer and keys, and compares what the page shows with what the engine has stored. In
 * the chip identifiers the first number is the section and the one after the # tells which time it
 * is sung, so 1#2 is the second singing of section 1.
 */
#include "app/song/tests/song_window_test.h"
#include "models/song/song_texts.h"

namespace qlm {
namespace {

using namespace qlm_test;

class SongPageTest : public SongWindowTest {
 protected:
  SongPageTest() { openHymn(); }

  QString order() {
    // Reads the default arrangement from the engine, so an order that is only on the screen does
    // not pass. The hymn starts as "V1 C V2".
    const pb::Song song = stored();
    return SongSectionNumbering::shortMarks(song.arrangements(int(song.default_arrangement())),
                                            song.sections())
        .join(' ');
  }
};

TEST_F(SongPageTest, AuthorsAreStoredHoweverThePanelCloses) {
  // The empty name between the two commas is dropped and the spaces are trimmed. Nothing is stored
  // until the panel closes.
  ui.click("song-page-prop-field-authors").type("Ann ,, Bo");
  ui.screenshot("song-authors");
  EXPECT_TRUE(stored().authors().empty());
  ui.press(Qt::Key_Return);
  EXPECT_EQ(ui.value("song-page-prop-field-authors"), "Ann, Bo");
  // Escape keeps what was typed here, and so does stop() with the panel still open. Each added
  // name stands for one way of closing.
  ui.click("song-page-prop-field-authors").press(Qt::Key_End).type(", Cy").press(Qt::Key_Escape);
  ui.click("song-page-prop-field-authors").press(Qt::Key_End).type(", Di");
  songs.stop();
  EXPECT_EQ(stringList(stored().authors()), QStringList({"Ann", "Bo", "Cy", "Di"}));
}

TEST_F(SongPageTest, TheKeyIsPickedFromAGridAndCleared) {
  ui.click("song-page-prop-field-key");
  // "Not set" is offered only while there is a key to clear.
  EXPECT_FALSE(ui.exists(labelled("Not set")));
  ui.click("song-page-key-ebm");
  EXPECT_EQ(ui.value("song-page-prop-field-key"), "E♭m");
  ui.click("song-page-prop-field-key");
  EXPECT_TRUE(ui.isSelected("song-page-key-ebm"));
  ui.screenshot("song-key");
  ui.click(labelled("Not set"));
  EXPECT_EQ(stored().key(), "");
}

TEST_F(SongPageTest, AskingForTheCcliNumberOpensItsField) {
  EXPECT_TRUE(ui.exists("song-page-ccli-dot"));
  // Asking for the focus opens the panel by itself, without a click on the chip. Return then
  // stores the number and closes it.
  editor->ccliFocus.request();
  ASSERT_TRUE(ui.waitFor("song-page-ccli"));
  ui.type("25376").press(Qt::Key_Return);
  EXPECT_EQ(stored().ccli(), "25376");
  EXPECT_FALSE(ui.exists("song-page-ccli-dot"));
  EXPECT_FALSE(ui.exists("song-page-ccli"));
}

TEST_F(SongPageTest, TagsAreTypedOneAfterAnotherAndRemoved) {
  // Each comma ends a tag. "Worship" differs from the first tag only in its capital and is not
  // added again.
  ui.click("song-page-prop-tags").click("song-page-tags-add").type("worship,hymn,Worship,");
  ui.screenshot("song-tags");
  ui.type("peace").press(Qt::Key_Return);
  EXPECT_EQ(stringList(stored().tags()), QStringList({"worship", "hymn", "peace"}));
  ui.hover(labelled("hymn").inside("song-page-chip-panel-tags")).click(labelled("Remove hymn"));
  // "advent" has neither comma nor Return behind it: the click on the title is what stores it.
  ui.click("song-page-tags-add").type("advent").click("song-editor-title");
  EXPECT_EQ(stringList(stored().tags()), QStringList({"worship", "peace", "advent"}));
}

TEST_F(SongPageTest, TheMorePanelEditsTheRemainingProperties) {
  const auto night = add_theme(engine, "Night");
  // A new number of requests opens the panel, the same path that the page gets from its presenter.
  songs.open(id).page.morePropertiesRequests = 1;
  ui.fill("song-page-tempo", "96").fill("song-page-copyright", "Public domain").click("song-page-time-6/8");
  ui.click(labelled("Night"));
  EXPECT_TRUE(ui.isSelected(labelled("Night")));
  ui.screenshot("song-more");
  const pb::Song song = stored();
  EXPECT_EQ(std::tuple(song.tempo_bpm(), song.copyright(), song.time_signature(), song.theme()),
            std::tuple(96U, "Public domain", "6/8", night));
  ui.press(Qt::CTRL | Qt::Key_I);
  EXPECT_FALSE(ui.exists("song-page-more-popover"));
}

TEST_F(SongPageTest, EditThemeClosesThePanelAndOpensTheSongsTheme) {
  const auto night = add_theme(engine, "Night");
  std::vector<std::uint64_t> opened;
  // Set after the song's model was made, which works because the presenter looks the handler up at
  // each call.
  songs.openThemeEditor = [&](std::uint64_t theme) {
    opened.push_back(theme);
    return true;
  };
  songs.open(id).page.morePropertiesRequests = 1;
  ui.click(labelled("Night"));
  ui.click("song-page-edit-theme");
  EXPECT_FALSE(ui.exists("song-page-more-popover"));
  EXPECT_EQ(opened, std::vector{night});
}

TEST_F(SongPageTest, ChipsAreWorkedByKey) {
  // Ctrl+D doubles the chorus to "V1 C C V2" with the keyboard on the copy, and Alt+Right moves
  // that copy behind the second verse.
  ui.click("song-page-chip-1#1").press(Qt::CTRL | Qt::Key_D).press(Qt::ALT | Qt::Key_Right);
  EXPECT_EQ(order(), "V1 C V2 C");
  EXPECT_TRUE(ui.hasKeyboard("song-page-chip-1#2"));
  // Left goes to the second verse and Delete takes it out of the order. Its section remains in the
  // song, and its badge is expected beside the words.
  ui.press(Qt::Key_Left).press(Qt::Key_Delete);
  EXPECT_EQ(order(), "V1 C C");
  EXPECT_TRUE(ui.exists("song-page-badge-2"));
  ui.hover("song-page-chip-1#1").screenshot("song-lit");
  ui.hover("song-page-section-2").screenshot("song-gutter");
  // The add menu puts the second verse at the end, giving "V1 C C V2", and the first verse is then
  // doubled in its place.
  ui.click("song-page-arrangement-add").click(labelled("Verse 2").inside("song-page-arrangement-add-menu"));
  ui.rightClick("song-page-chip-0#1").click(labelled("Sing again after this"));
  EXPECT_EQ(order(), "V1 V1 C C V2");
}

TEST_F(SongPageTest, ChipsAreDraggedIntoPlaceAndOffTheRow) {
  // The button stays down while the drop bar is checked, since the bar belongs to a drag in
  // progress.
  ui.mouseDown("song-page-chip-2#1").hover("song-page-chip-0#1");
  EXPECT_TRUE(ui.exists("song-page-drop-bar"));
  ui.screenshot("song-drag");
  ui.mouseUp();
  EXPECT_EQ(order(), "V2 V1 C");
  // Dropping on the add button, behind the last chip, moves the chip to the end.
  ui.drag("song-page-chip-0#1", "song-page-arrangement-add");
  EXPECT_EQ(order(), "V2 C V1");

  // Escape calls the drag off, so letting go changes nothing. A drop 30 below the chip is still
  // too near to remove it, while 90 takes the chorus out.
  ui.mouseDown("song-page-chip-1#1").hover("song-page-section-2").press(Qt::Key_Escape).mouseUp();
  ui.dragBy("song-page-chip-1#1", {0, 30});
  EXPECT_EQ(order(), "V2 C V1");
  ui.dragBy("song-page-chip-1#1", {0, 90});
  EXPECT_EQ(order(), "V2 V1");
}

TEST_F(SongPageTest, ArrangementsAreDuplicatedRenamedAndChosen) {
  const auto choose = [this](const QString& item) {
    ui.click("song-page-arrangement-name")
        .click(labelled(item).inside("song-page-arrangement-menu"))
        .settle();
  };
  // The copy becomes the chosen arrangement, so the renaming that follows applies to it and not to
  // the original.
  choose("Duplicate “Default”");
  choose("Rename…");
  // Escape drops the new name, unlike in the authors panel, where it keeps the typing.
  ui.type("Never").press(Qt::Key_Escape);
  EXPECT_EQ(ui.value("song-page-arrangement-name"), "Default copy");
  choose("Rename…");
  ui.type("Short").press(Qt::Key_Return);
  EXPECT_EQ(ui.value("song-page-arrangement-name"), "Short");
  choose("Default");
  EXPECT_EQ(stored().default_arrangement(), 0U);
  ui.click("song-page-arrangement-name").screenshot("song-arrangements");
  // The menu is still open from the screenshot. Removing the chosen arrangement passes the choice
  // to the one that is left.
  ui.click(labelled("Remove “Default”"));
  EXPECT_EQ(ui.value("song-page-arrangement-name"), "Short");
}

TEST_F(SongPageTest, LongPropertiesScrollInTheirRowAndLeaveThePageItsWidth) {
  const auto narrowest = [&] {
    ui.settle();
    // The minimum width tells whether the long list would force the page wider, whatever size the
    // window has now.
    return ui.widget("editor-page")->minimumSizeHint().width();
  };
  const int before = narrowest();
  editor->properties.commitProperty(SongPropertyField::authors,
                                    "John Newton, William Cowper, Edwin Othello Excell, John P. Rees");
  EXPECT_EQ(narrowest(), before);
}

TEST_F(SongPageTest, OneModelLivesUntilItsLastHolderLetsGo) {
  auto& controller = songs.open(id);
  EXPECT_EQ(controller.page.document(), editor.get());
  EXPECT_EQ(songs.keyController(), &controller);
  // Lets go of the fixture's share, so that the window is the only holder left.
  editor.reset();
  EXPECT_TRUE(songs.openModel(id));
  controller.window().close();
  // The window is removed in a later step of the main queue, so the model does not go at once.
  EXPECT_TRUE(ui.waitUntil([&] { return !songs.openModel(id); }));

  songs.beginNewSongOnOpen(id, "Owed");
  // The model is held only for this line. The next acquire makes a new one, and as the owed title
  // has been used up, it opens as an ordinary song with the title already stored.
  EXPECT_EQ(songs.acquire(id)->pageMode(), SongPageMode::newSong);
  EXPECT_EQ(songs.acquire(id)->pageMode(), SongPageMode::song);
  EXPECT_EQ(stored().title(), "Owed");
}

}  // namespace
}  // namespace qlm
