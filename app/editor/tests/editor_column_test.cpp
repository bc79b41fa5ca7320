// The column and the canvas side by side, over a real engine and a plain stand-in for an editor.
#include "app/editor/editor_column.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/editor/canvas/prepare_canvas.h"
#include "app/editor/canvas/theme_row.h"
#include "app/editor/page/compact_page.h"
#include "app/editor/page/page_controls.h"
#include "app/kit/kit.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "platform/desktop/desktop.h"
#include "render/preview/metal_preview.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/stored_song_source.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using namespace ui;
using qlm_test::labelled;

// Writes down what it is asked to do.
class PlainEditor final : public EditorPageDocument, public DocumentPresenter {
 public:
  PlainEditor(CoreClient& core, std::uint64_t song)
      : EditorPageDocument(core, EditorPageKind::song, song),
        source(std::make_shared<qlm_test::StoredSongSource>(song)) {}

  // Shared with the preview, so that a test can read from it how often a slide was opened.
  std::shared_ptr<qlm_test::StoredSongSource> source;
  QStringList asked;
  Published<std::uint64_t> theme;
  Published<QString> key;

  using EditorPageDocument::observeSaveState;
  // The title is the same for any song id, so a duplicate carries it too; the trash test counts on
  // that.
  QString pageTitle() const override { return "Be Thou My Vision"; }
  EditorPageAddState pageAddState() const override {
    return EditorPageAddState::derive(isInTargetPlaylist(), false, "Add to Sunday", {}, playlistTarget());
  }
  bool addToPlaylist() override {
    // The target is set before the membership, because pageAddState works out its label and state
    // from both.
    playlistTarget = {1, "Sunday"};
    playlistMembership.update([this](ServiceMembership& held) { held.members.insert(pageMember()); });
    return true;
  }
  bool undo() override { return note("undo"); }
  bool redo() override { return note("redo"); }
  // Reports success at once, which is what makes the banner go away after a retry.
  void retrySave() override { observeSaveState(pb::SAVE_STATE_SAVED, {}); }

  // The interface asks for a mutable document from a const method. The cast is sound because the
  // fixture creates the editor as a non-const object.
  EditorPageDocument& document() const override { return const_cast<PlainEditor&>(*this); }
  std::shared_ptr<PreviewSource> makePreviewSource() override { return source; }
  QWidget* makePage(EditorPageModel&) override {
    // The choice is held by id and shown by name: picking G stores "g", and the test reads that id
    // back.
    const auto keyChoice = pageSelectValue({.value = key,
                                            .choices = [] { return PageChoices{{"c", "C"}, {"g", "G"}}; },
                                            .pick = [this](const QString& id) { key = id; },
                                            .identifier = "key"});
    return compactDocumentPage(
        *this, {.title = text(pageTitle()).font(pageTitleFont),
                .lines = row(keyChoice),
                .body = column(pageBlockLabel("Words"), textField("Be thou my vision").id("words"),
                               pageEndHint({{{"Ctrl", "Z"}, "undoes"}, {{}, "a blank line parts slides"}}))});
  }
  QWidget* makeThemeControl() override {
    // Asks the engine each time the list is wanted, so a theme that a test has added beforehand is
    // in it.
    const auto list = [this] {
      const auto answer = core().ask<pb::ListThemesRequest>();
      return std::vector(answer->themes().begin(), answer->themes().end());
    };
    return canvasThemeMenu(
        {theme, list, [] { return std::nullopt; }, [this](std::uint64_t id) { theme = id; }});
  }

 private:
  // Returning true tells the caller that the key was dealt with, while asked keeps the calls in
  // order.
  bool note(const QString& what) {
    asked += what;
    return true;
  }
};

class EditorColumn : public qlm_test::ModelTest {
 protected:
  // The playlist is opened and the surface's hooks are set before the views are built and shown,
  // so the first start surface already has its needs and its way to open a song. The field
  // "elsewhere" lies outside both columns and gives the tests a place to put the keyboard.
  EditorColumn() : ModelTest(Bibles::bundled) {
    MetalPreview::registerWith(engine.handle());
    live.start();
    EXPECT_TRUE(live.catalogue.openPlaylist(service.playlist));
    surface.pastedText = clipboardText;
    surface.openSong = [this](std::uint64_t song) { open(song); };
    editor.emplace(surface, thumbnails);
    slides.emplace(film, surface, thumbnails);
    ui.show(row({.spacing = 6, .padding = 6, .align = Align::fill}, textField("").width(60).id("elsewhere"),
                editor->view(), box(slides->view()).width(380)),
            {1200, 820});
  }

  // Stands in for the shell: the surface is told of the song first, then both controllers get the
  // same document. With no song they get null, which brings back the start surface.
  void open(std::optional<std::uint64_t> song) {
    shown = song ? std::make_shared<PlainEditor>(core, *song) : nullptr;
    surface.noteSong(song);
    editor->show(shown);
    slides->show(shown);
  }

  // The order of these members matters. The surface takes the live model, and the controllers,
  // filled in by the constructor body, take the surface, the film and the thumbnails. Destruction
  // runs the other way, so the window in the driver goes first, while all that its views refer to
  // is still there.
  qlm_test::SampleService service = add_sample_service(engine);
  LiveModel live{core};
  EditorSurfaceModel surface{core, live};
  FilmstripModel film{core};
  MediaThumbnailLoader thumbnails{fromPath(engine.root()), std::nullopt};
  // Made after the driver has installed the kit, and destroyed after its window.
  std::optional<SongEditorColumnController> editor;
  std::optional<PrepareCanvasController> slides;
  std::shared_ptr<PlainEditor> shown;
  qlm_test::UiDriver ui;
};

TEST_F(EditorColumn, TheAskFieldStartsASongFromTheKeyboard) {
  ASSERT_TRUE(ui.waitUntil([&] { return ui.count("editor-empty-recent") == 5; }));
  // A recent row is ready for the screenshot once it has either a media file or a drawn picture;
  // the pictures arrive later than the rows.
  const auto hasPicture = [](const RecentRow& recent) { return recent.mediaRow || !recent.picture.isNull(); };
  ASSERT_TRUE(ui.waitUntil([&] { return std::ranges::all_of(surface.recentRows(), hasPicture); }));
  // Nothing else held the keyboard when the surface appeared, so the field took it without a
  // click.
  EXPECT_TRUE(ui.hasKeyboard("editor-empty-ask"));
  EXPECT_FALSE(ui.isEnabled("role-tab-stage"));
  ui.hover("editor-empty-need").screenshot("start-surface");

  ui.type("Ps 46:1-3");
  // The number in the id is the value of the act. The typed reference is written out in full in
  // the row's title, with a dash between the verses, and its act is selected by itself.
  EXPECT_EQ(ui.text("editor-empty-act-1"), "Open Psalms 46:1–3");
  EXPECT_TRUE(ui.isSelected("editor-empty-act-1"));
  ui.screenshot("start-reference");
  // Up moves off the reference to the act above it, and Return then has to lead to a song's page.
  ui.press(Qt::Key_Up).press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitFor("editor-page"));
}

TEST_F(EditorColumn, APastedSheetMakesASongAndOneLineGoesIntoTheField) {
  QString poured;
  // Keeps the sheet and reports success for a text that isn't empty, so the surface takes the song
  // as made.
  surface.pasteSheet = [&](const QString& sheet) { return !(poured = sheet).isEmpty(); };
  QGuiApplication::clipboard()->setText("Doxology");
  // One line is no lyric sheet, so takesPaste declines it and the field pastes it as usual.
  ui.click("editor-empty-ask").press(Qt::CTRL | Qt::Key_V);
  EXPECT_EQ(ui.text("editor-empty-ask"), "Doxology");

  QGuiApplication::clipboard()->setText("Praise God\nfrom whom");
  // The line break makes this a sheet, which has to arrive whole in the hook with the break kept.
  ui.press(Qt::CTRL | Qt::Key_V);
  EXPECT_EQ(poured, "Praise God\nfrom whom");
}

TEST_F(EditorColumn, TheStartSurfaceLeavesTheKeyboardWhereTheOperatorPutIt) {
  open(service.amazing_grace);
  // The keyboard goes outside the editor before the song is closed, so when the ask field appears
  // it finds a visible holder that isn't in its column and leaves it alone.
  ui.click("elsewhere");
  open(std::nullopt);
  ASSERT_TRUE(ui.waitFor("editor-empty-ask"));
  EXPECT_TRUE(ui.hasKeyboard("elsewhere"));
}

TEST_F(EditorColumn, ANeedLeadsToThePlaceholdersCandidates) {
  // The whole way is walked here: the need's row opens the placeholder, the candidate's button is
  // found by its label with the song title, and the song then takes the placeholder's row in the
  // playlist.
  ui.click(labelled("“Sermon” is still a placeholder"));
  ASSERT_TRUE(ui.waitFor(labelled("Use Be Thou My Vision")));
  ui.screenshot("placeholder");
  ui.click(labelled("Use Be Thou My Vision"));
  // Waited for, since the change reaches the live playlist by way of the engine.
  EXPECT_TRUE(ui.waitUntil([&] { return live.playlist.item(5)->songId == service.be_thou_my_vision; }));
  EXPECT_TRUE(ui.exists("editor-page"));
}

TEST_F(EditorColumn, AMediaRowHasItsPageAndCanLeaveThePlaylistFromIt) {
  ASSERT_TRUE(surface.pickMedia(4));
  ASSERT_TRUE(ui.waitFor("prepare-canvas-media"));
  EXPECT_EQ(ui.text("editor-page-kind"), "Picture");
  // The role can be switched by the controller as well as by a click on a tab, and the tabs have
  // to follow both.
  EXPECT_TRUE(slides->toggleRole());
  EXPECT_TRUE(ui.isSelected("role-tab-stage"));
  ui.click("role-tab-audience").click("editor-page-header").screenshot("media-page");

  ui.click("editor-page-menu").click(labelled("Remove from " + surface.playlistTarget().name));
  // Once the file is out of the playlist it can be added again, and the menu, whose one use was to
  // remove it, is gone.
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isEnabled("editor-page-add"); }));
  EXPECT_FALSE(ui.exists("editor-page-menu"));
}

TEST_F(EditorColumn, TheFilmstripSelectsStepsAndOpensSlides) {
  open(service.amazing_grace);
  editor->origin = EditorOrigin{EditorOrigin::Playlist{"Sunday", 3}};
  // The first and last thumbnails and the large picture are drawn in their own time, so their
  // sizes can't be compared before they are there.
  ASSERT_TRUE(
      ui.waitUntil([&] { return !film.currentPicture->isNull() && !film.thumbs->back().picture.isNull(); }));
  // Thumbnails are drawn at twice their size even at one pixel to the point: one 160 wide and 90
  // high has a picture of 320 by 180. The large preview is compared at its plain size.
  EXPECT_EQ(film.thumbs->front().picture.size(), 2 * ui.rect("film-slide-1").size());
  EXPECT_EQ(film.currentPicture->size(), ui.rect("prepare-canvas-preview-picture").size());
  ui.screenshot("song-page");

  // Right moves on from the clicked slide, so slide 2 becomes slide 3.
  ui.click("film-slide-2").press(Qt::Key_Right);
  EXPECT_TRUE(ui.text("prepare-canvas-preview-caption").startsWith("Slide 3 of "));
  ui.press(Qt::Key_Up).press(Qt::Key_Return);
  // Moving about with the keys and pressing Return must not open a slide in the source; the double
  // click below does so exactly once.
  EXPECT_EQ(shown->source->opened, 0);
  ui.doubleClick("film-slide-2");
  EXPECT_EQ(shown->source->opened, 1);

  // A step far beyond the end has to stop at the last slide and scroll it wholly into view.
  film.step(99);
  const QString last = qformat("film-slide-{}", film.thumbs->size());
  EXPECT_TRUE(ui.waitUntil([&] { return ui.rect("prepare-canvas-film").contains(ui.rect(last)); }));
}

TEST_F(EditorColumn, TheThemeMenuNamesWhatIsHeld) {
  // The theme is added before the song is opened. Until one is picked the document holds none, and
  // the menu names the library's default.
  const auto theme = add_theme(engine, "Advent");
  open(service.amazing_grace);
  EXPECT_EQ(ui.text("prepare-canvas-theme"), "Library default");
  ui.click("prepare-canvas-theme").click(labelled("Advent"));
  EXPECT_EQ(shown->theme(), theme);
  EXPECT_EQ(ui.text("prepare-canvas-theme"), "Advent");
}

TEST_F(EditorColumn, UndoKeysReachTheDocumentOnceUnlessThePageIsCovered) {
  open(service.amazing_grace);
  ui.click("words").type("x").press(Qt::CTRL | Qt::Key_Z).press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
  // One entry for each key press shows that the document gets each once, though the keyboard is
  // inside a text field that could undo by itself.
  EXPECT_EQ(shown->asked, (QStringList{"undo", "redo"}));
  EXPECT_TRUE(ui.text("words").contains(u'x')) << "the field's own history stays out of it";

  // With the page covered the key must go nowhere, so the count stays at the two from before.
  editor->view()->isCovered = true;
  ui.press(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(shown->asked.size(), 2);
}

TEST_F(EditorColumn, TheTrashKeyClosesThePageButNotFromInsideAText) {
  QString trashed;
  editor->page.openDocument = [this](const pb::DocumentRef& copy) { open(copy.song()); };
  editor->page.closeDocument = [this] { open(std::nullopt); };
  editor->page.onTrashed = [&](const pb::DocumentRef&, const QString& title) { trashed = title; };
  // Takes back the trashed title and empties it, so the hook answers true for the first undo and
  // false when nothing is left to bring back.
  editor->view()->onUndoWithNothingOpen = [&] { return !std::exchange(trashed, {}).isEmpty(); };

  open(service.amazing_grace);
  // A song that the playlist holds can't be trashed from its page, so the test goes on with a
  // duplicate, which is in no playlist.
  ui.click("editor-page-menu").click("library-song-trash");
  EXPECT_TRUE(ui.exists("editor-page")) << "the playlist holds it";
  ui.click("editor-page-menu").click(labelled("Duplicate"));
  EXPECT_NE(shown->pageId(), service.amazing_grace);

  // Inside a text this key belongs to the text, so nothing may be trashed yet. The focus then
  // moves to the window, and the same key closes the page.
  ui.click("words").press(Qt::CTRL | Qt::Key_Backspace);
  EXPECT_EQ(trashed, "");
  editor->view()->window()->setFocus();
  ui.press(Qt::CTRL | Qt::Key_Backspace);
  EXPECT_EQ(trashed, "Be Thou My Vision");
  ASSERT_TRUE(ui.waitFor("editor-empty"));
  // No document is open now, so undo goes to the hook set above, which empties the title.
  ui.press(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(trashed, "");
}

TEST_F(EditorColumn, ThePageChromeFollowsItsDocument) {
  open(service.amazing_grace);
  ui.click("key").click("page-choice-g").click("editor-page-add");
  EXPECT_EQ(ui.value("key"), "g");
  // Adding changes the button from an offer to a statement and disables it, since the song is now
  // a member of the target playlist.
  EXPECT_EQ(ui.text("editor-page-add"), "In Sunday");
  EXPECT_FALSE(ui.isEnabled("editor-page-add"));

  shown->observeSaveState(pb::SAVE_STATE_FAILED, "the disk is full");
  // The reason given by the engine is made into a sentence: it gets a capital letter and a full
  // stop.
  EXPECT_EQ(ui.text("editor-save-banner-message"), "Couldn't save the last change. The disk is full.");
  ui.click("key").screenshot("save-banner");
  // Escape closes the key's open menu first, so that the click reaches the retry button rather
  // than the menu.
  ui.press(Qt::Key_Escape).click("editor-save-banner-retry");
  EXPECT_TRUE(ui.waitForGone("editor-save-banner"));
}

}  // namespace
}  // namespace qlm
