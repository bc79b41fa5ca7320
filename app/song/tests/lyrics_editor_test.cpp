/*
 * Drives the lyrics editor in a real window with keys, the clipboard and input method events, and
 * compares the document in the view with the text in the model. openWith sets the words and gives
 * them the keyboard, a test then acts, and marked() shows text and caret in one string. Where it
 * matters what the engine holds, the song is read back from there.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTextDocument>

#include "app/song/tests/song_window_test.h"

namespace qlm {
namespace {

using namespace qlm_test;

class LyricsEditorTest : public SongWindowTest {
 protected:
  // The model's text, with a bar where the view's caret is.
  QString marked() {
    // Settling first lets pending updates reach the view. Each call then also checks that view and
    // model agree, and since a paragraph separator and a newline each take one position, the
    // view's caret position can be used in the model's text.
    ui.settle();
    EXPECT_EQ(words().document()->toRawText().replace(QChar::ParagraphSeparator, '\n'),
              editor->lyrics.text());
    return QString(editor->lyrics.text()).insert(words().textCursor().position(), '|');
  }

  // The words are set before the window opens, so the view starts from them. The tests that follow
  // rely on the caret being in the last line.
  void openWith(const QString& text) {
    editor->lyrics.setLyricsText(text);
    openWindow();
    editor->wordsFocus.request();
    ASSERT_TRUE(ui.waitUntil([&] { return words().hasFocus(); }));
  }

  void paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    ui.press(Qt::CTRL | Qt::Key_V);
  }
};

TEST_F(LyricsEditorTest, ANewSongIsTypedFromItsTitleToItsArrangement) {
  songs.beginNewSongOnOpen(id, {});
  openWindow();
  ASSERT_TRUE(ui.waitUntil([&] { return ui.hasKeyboard("song-editor-title"); }));
  EXPECT_TRUE(ui.exists("song-page-tip"));
  EXPECT_FALSE(ui.exists("song-page-arrangement"));
  ui.screenshot("song-new");

  ui.type("Abide").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitUntil([&] { return words().hasFocus(); }));
  // A line typed as "chorus" turns into the heading "Chorus" when Return ends it.
  ui.type("chorus").press(Qt::Key_Return);
  EXPECT_EQ(marked(), "Chorus\n|");
  EXPECT_TRUE(ui.exists("song-page-empty-slide-0"));
  ui.screenshot("song-empty-section");

  // The spaces round "Stay" are kept. The second Return leaves a blank line, which parts two
  // slides of the same section and does not begin a new one, so there is still a single chip.
  ui.type(" Stay ").press(Qt::Key_Return).press(Qt::Key_Return).type("with me");
  EXPECT_EQ(marked(), "Chorus\n Stay \n\nwith me|");
  EXPECT_EQ(ui.identifiers("song-page-chip-"), QStringList{"song-page-chip-0#1"});
  EXPECT_FALSE(ui.exists("song-page-tip"));
  EXPECT_EQ(words().window()->windowTitle(), "Abide");
}

// A song made in the library has a bare heading: what is typed at once is its first line, below it.
TEST_F(LyricsEditorTest, ANewSongWithABareHeadingIsTypedBelowIt) {
  const auto made = add_song(engine, message<pb::Song>("title: 'Abide' sections { label { verse {} } }"));
  songs.beginNewSongOnOpen(made, "Abide");
  ui.activate(&songs.open(made).window());
  ASSERT_TRUE(ui.waitUntil([&] { return words().hasFocus(); }));
  const auto& model = *songs.openModel(made);
  EXPECT_EQ(QString(model.lyrics.text()).insert(words().textCursor().position(), '|'), "Verse\n|");
  // Placing the caret under the heading is not an edit, so there is nothing to undo yet.
  EXPECT_FALSE(model.undoState->canUndo());
  ui.screenshot("song-new-under-heading");

  ui.type("Abide with me");
  const auto song = engine.call<pb::GetSongRequest>("song: {}", made).song();
  ASSERT_EQ(song.sections_size(), 1);
  EXPECT_TRUE(song.sections(0).label().has_verse());
  EXPECT_THAT(song.sections(0).lines(), testing::ElementsAre("Abide with me"));
  // The first words go into the section that was already there, and the song has an arrangement
  // without anyone having made one.
  EXPECT_EQ(song.arrangements_size(), 1);
}

TEST_F(LyricsEditorTest, APastedSheetBecomesSectionsAndUndoesAsOne) {
  openWith({});
  paste("G  C  D\nFirst verse\n\nRejoice\n\nSecond verse\n\nRejoice");
  // "Rejoice" stands twice in the sheet but is stored once and sung twice: four chips over the
  // three sections counted at the end.
  EXPECT_EQ(ui.identifiers("song-page-chip-").size(), 4);
  ui.screenshot("song-pasted");
  ui.click(labelled("Close").inside("song-editor-lyrics-notice"));
  EXPECT_FALSE(ui.exists("song-editor-lyrics-notice"));
  // One undo takes back the whole paste, down to an empty text, and one redo brings it all back.
  ui.press(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(marked(), "|");
  ui.press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  EXPECT_EQ(stored().sections_size(), 3);
}

TEST_F(LyricsEditorTest, KeepsUnusualTextAndTheCaretRight) {
  openWith("Verse\nEnd");
  ui.press(Qt::Key_Home);
  // Each "\r\n" must count as one line break. The last one pushes "End" to a line of its own,
  // where "The " is then typed in front of it.
  paste("Gloire\u00A0! 🙏 e\u0301\r\nשלום עליכם\r\n");
  ui.type("The ");
  EXPECT_EQ(marked(), "Verse\nGloire\u00A0! 🙏 e\u0301\nשלום עליכם\nThe |End");
  EXPECT_EQ(stored().sections(0).lines(0), "Gloire\u00A0! 🙏 e\u0301");
  // Typed into the right-to-left line, where Left moves on through the words, and beside the emoji.
  ui.press(Qt::Key_Up).press(Qt::Key_Home).press(Qt::Key_Left).type("ש");
  EXPECT_EQ(marked(), "Verse\nGloire\u00A0! 🙏 e\u0301\nשש|לום עליכם\nThe End");
  // End is behind the accented e, which is two characters but one step for the caret. The first
  // Left passes it and the second passes the space, so the "!" lands right behind the emoji
  // without splitting it.
  ui.press(Qt::Key_Up).press(Qt::Key_End).press(Qt::Key_Left).press(Qt::Key_Left).type("!");
  EXPECT_EQ(marked(), "Verse\nGloire\u00A0! 🙏!| e\u0301\nששלום עליכם\nThe End");
  ui.press(Qt::CTRL | Qt::Key_A).press(Qt::CTRL | Qt::Key_C);
  // The copied text has the model's newlines and not the separators that the document uses inside.
  EXPECT_EQ(QApplication::clipboard()->text(), editor->lyrics.text());
}

TEST_F(LyricsEditorTest, SendsACompositionOnlyWhenItIsFinished) {
  openWith("Verse\nOld");
  // Selects "Old", which the composition is to replace.
  ui.press(Qt::SHIFT | Qt::Key_Home);
  QInputMethodEvent composing("さん", {});
  QApplication::sendEvent(&words(), &composing);
  ui.settle();
  // The unfinished composition is only in the view, so the model still has the old word. That is
  // why marked(), which expects the two to agree, is not used here.
  EXPECT_EQ(editor->lyrics.text(), "Verse\nOld");

  QInputMethodEvent finished;
  finished.setCommitString("賛美");
  QApplication::sendEvent(&words(), &finished);
  EXPECT_EQ(marked(), "Verse\n賛美|");
}

// An input method may commit a line separator, which the model takes for a line of its own.
TEST_F(LyricsEditorTest, ALineSeparatorBecomesALineOfItsOwn) {
  openWith("Verse\nOld");
  ui.press(Qt::SHIFT | Qt::Key_Home);
  QInputMethodEvent committed;
  committed.setCommitString("One\u2028Two");
  QApplication::sendEvent(&words(), &committed);
  EXPECT_EQ(marked(), "Verse\nOne\nTwo|");
  // Three blocks, for "Verse", "One" and "Two", show that the separator did not stay as a soft
  // break inside one block.
  EXPECT_EQ(words().document()->blockCount(), 3);
}

TEST_F(LyricsEditorTest, KeysMoveLinesAndJumpBetweenSections) {
  openWith("Verse\nA\nB\n\nChorus\nC");
  // Shift+Tab goes from the chorus to the end of the first line of the verse, "A". Alt+Down then
  // swaps that line with "B", and the caret goes along with it.
  ui.press(Qt::SHIFT | Qt::Key_Backtab).press(Qt::ALT | Qt::Key_Down);
  EXPECT_EQ(marked(), "Verse\nB\nA|\n\nChorus\nC");
  ui.press(Qt::Key_Tab);
  EXPECT_EQ(marked(), "Verse\nB\nA\n\nChorus\nC|");
  EXPECT_EQ(editor->focusedSection(), 1);
  // There is no section after the chorus, so Tab now leaves the words as it would leave any other
  // field.
  ui.press(Qt::Key_Tab);
  EXPECT_FALSE(words().hasFocus());
}

TEST_F(LyricsEditorTest, TheGutterActsOnTheSectionUnderThePointer) {
  openWith("Verse\nA\n\nChorus\nC");
  const auto choose = [this](int section, const QString& item) {
    ui.hover(qformat("song-page-section-{}", section))
        .click(qformat("song-page-grip-{}", section))
        .click(labelled(item));
  };
  // The copy comes after the original and the caret goes to its start. The copy is therefore
  // section 1, which is renamed next, and it becomes section 0 once the original is deleted.
  choose(0, "Duplicate");
  EXPECT_EQ(marked(), "Verse\nA\n\n|Verse\nA\n\nChorus\nC");
  choose(1, "Rename section");
  // No Return follows: opening the next menu is enough to keep the new name.
  ui.type("Bridge");
  choose(0, "Delete section");
  EXPECT_EQ(marked(), "|Bridge\nA\n\nChorus\nC");
  ui.hover("song-page-section-1").click(labelled("Add a section below").inside("song-page-section-1"));
  EXPECT_EQ(marked(), "Bridge\nA\n\nChorus\nC\n\n|");
}

TEST_F(LyricsEditorTest, TheWordsScrollToTheCaretUnderAHeaderThatStays) {
  openWith("Verse\nFirst");
  const QRect header = ui.rect("editor-page-header");
  // Sixty more lines are meant to be taller than the window, so the caret can be in sight only if
  // the words have scrolled.
  paste(QString("\nAnother line").repeated(60));
  ui.press(Qt::Key_Return).settle();
  const QPoint caret = words().mapTo(words().window(), words().cursorRect().center());
  EXPECT_TRUE(ui.rect("song-editor").contains(caret));
  EXPECT_EQ(ui.rect("editor-page-header"), header);
}

// Words that the model changes (from another view, or by an undo) reach the document as one change
// of the lines that differ, which Qt lays out once; the lines around them stay as they were laid out.
TEST_F(LyricsEditorTest, WordsChangedByTheModelChangeOnlyTheirOwnLines) {
  openWith(hymn);
  std::vector<std::pair<int, int>> changes;  // Where each change starts, and how long it is.
  // Connected after the words were opened, so that laying out the first text is not counted.
  QObject::connect(words().document(), &QTextDocument::contentsChange,
                   [&](int from, int, int added) { changes.emplace_back(from, added); });
  const qsizetype chorus = hymn.indexOf("It is well");
  editor->lyrics.setLyricsText(QString(hymn).insert(chorus, "Oh, "));
  ui.settle();
  // A single change is expected, at the start of the chorus and four characters long for "Oh, ".
  // Replacing the whole text would start at 0 and be as long as the hymn.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{int(chorus), 4}}));
  EXPECT_EQ(words().document()->toRawText().replace(QChar::ParagraphSeparator, '\n'), editor->lyrics.text());
}

}  // namespace
}  // namespace qlm
