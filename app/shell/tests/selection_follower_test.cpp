#include "app/shell/selection/selection_follower.h"

#include "models/editor/page/editor_page_document.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

using Id = SelectionFollower::Id;
using enum PlaylistMember::Kind;

// The least that an editor is; the follower knows no more of one.
class BareEditor final : public DocumentPresenter, public EditorPageDocument {
 public:
  BareEditor(CoreClient& core, EditorPageKind kind, Id id) : EditorPageDocument(core, kind, id) {}

  EditorPageDocument& document() const override { return self_; }
  QWidget* makePage(EditorPageModel&) override { return nullptr; }
  std::shared_ptr<PreviewSource> makePreviewSource() override { return nullptr; }
  QWidget* makeThemeControl() override { return nullptr; }
  QString pageTitle() const override { return {}; }
  EditorPageAddState pageAddState() const override { return {}; }
  bool addToPlaylist() override { return false; }
  bool undo() override { return false; }
  bool redo() override { return false; }
  void retrySave() override {}

 private:
  // Lets the const document() hand out a document that can be changed, since constness does not
  // reach through a reference.
  EditorPageDocument& self_ = *this;
};

// Starts in the editor mode with the sample playlist open and the editor factories set, so a test
// can select a row at once. No test needs a window.
class Following : public qlm_test::ModelTest {
 protected:
  // In the order of the sample playlist, so each value is also the row's index.
  enum Row { noticesRow, holyRow, graceRow, psalmRow, pictureRow, sermonRow };

  Following() : ModelTest(Bibles::bundled) {
    live.start();
    live.catalogue.openPlaylist(sample.playlist).value();
    editors.makeSongEditor = [this](Id id, auto) { return open(EditorPageKind::song, id); };
    editors.makePassageEditor = [this](Id id, Id) { return open(EditorPageKind::passage, id); };
    editors.makeShowEditor = [this](Id id) { return open(EditorPageKind::show, id); };
    // Like a real list, it reports the selection that it is told to drop.
    follower.selectionMoved.connect(&live, [this](std::optional<LibraryKind> kept) {
      // This report comes back while the follower is still moving the selection. Were it followed,
      // it would empty the editor that has just been opened.
      if (kept != LibraryKind::songs) follower.followLibrarySelection(LibraryKind::songs, std::nullopt);
    });
  }

  InlineEditors::Subject open(EditorPageKind kind, Id id) {
    // Counts attempts, so an editor that could not be opened counts too.
    ++openings;
    return id == unreadable ? nullptr : std::make_shared<BareEditor>(core, kind, id);
  }

  // As a service list would: the selection changes first, then the follower hears of it.
  void selectRow(int row) {
    live.selection.select({row});
    follower.followServiceSelection(row);
  }

  [[nodiscard]] std::optional<int> originCue() const {
    // Throws when nothing is open or when the origin is not a playlist, so a call also checks that
    // the service list is the source.
    return std::get<EditorOrigin::Playlist>(editors.origin().value().place).item;
  }

  // The members are made in this order: the sample must be in the engine before the models start,
  // and the follower needs the mode, live and surface above it.
  const qlm_test::SampleService sample = qlm_test::add_sample_service(engine);
  LiveModel live{core, clock};
  EditorSurfaceModel surface{core, live, clock};
  Published<WindowMode> mode{WindowMode::prepare};
  SelectionFollower follower{mode, live, surface};
  InlineEditors& editors = follower.editors;
  int openings = 0;
  Id unreadable = 0;
};

TEST_F(Following, EachKindOfRowOpensItsOwnSurfaceUnderItsCueNumber) {
  // Neighbouring cases differ in their surface, so a row that left the last surface standing would
  // fail.
  const std::pair<Row, EditorSurface> cases[] = {
      {holyRow, EditorSurface::song},     {pictureRow, EditorSurface::media},
      {psalmRow, EditorSurface::passage}, {sermonRow, EditorSurface::placeholder},
      {graceRow, EditorSurface::song},    {noticesRow, EditorSurface::show}};
  for (const auto& [row, expected] : cases) {
    selectRow(row);
    EXPECT_EQ(surface.surface(), expected) << row;
    // The media editor and the placeholder are surfaces without a document, so the subject must be
    // gone after them.
    EXPECT_EQ(editors.subject() != nullptr,
              expected == EditorSurface::song || expected == EditorSurface::passage || expected == EditorSurface::show);
    EXPECT_EQ(originCue(), live.playlist.cueNumber(row)) << row;
  }
}

TEST_F(Following, AShowThatCannotBeOpenedLeavesTheDocumentThatWasOpen) {
  selectRow(holyRow);
  unreadable = sample.notices;
  // The factory gives null for this id, and the song from the row before must stay open.
  selectRow(noticesRow);
  EXPECT_TRUE(editors.isShowing({song, sample.holy_holy_holy}));
  EXPECT_EQ(surface.surface(), EditorSurface::song);

  unreadable = 0;
  follower.openNewShow(sample.notices);
  EXPECT_TRUE(editors.isShowing({show, sample.notices}));
  EXPECT_FALSE(editors.origin()) << "a show just made comes from nowhere";
}

TEST_F(Following, TheConsoleOpensNothingAndTheEditorStartsAtItsSelection) {
  mode = WindowMode::live;
  selectRow(graceRow);
  // The row was reported in the live mode, yet no factory was called.
  EXPECT_EQ(openings, 0);
  mode = WindowMode::prepare;
  EXPECT_TRUE(editors.isShowing({song, sample.amazing_grace}));

  // The songs list takes over as the driver, so the return to the editor below opens its selection
  // and not the service row.
  follower.followLibrarySelection(LibraryKind::songs, sample.be_thou_my_vision);
  mode = WindowMode::live;
  EXPECT_FALSE(editors.subject() || editors.origin());
  // Reported while the editor is closed; the later song must win over the one that was open before
  // the switch.
  follower.followLibrarySelection(LibraryKind::songs, sample.it_is_well);
  mode = WindowMode::prepare;
  EXPECT_TRUE(editors.isShowing({song, sample.it_is_well}));
}

TEST_F(Following, OnlyTheListThatDrivesTheEditorCanEmptyIt) {
  selectRow(holyRow);
  follower.followLibrarySelection(LibraryKind::songs, sample.be_thou_my_vision);
  EXPECT_EQ(editors.origin(), EditorOrigin{LibraryKind::songs});
  // Opening from the library also clears the service's rows, so two lists never show a selection
  // for one editor.
  EXPECT_TRUE(live.selection.selectedRows->empty());
  // Neither list drives the editor now, so their empty reports must leave the song alone.
  follower.followServiceSelectionCleared();
  follower.followLibrarySelection(LibraryKind::scripture, std::nullopt);
  EXPECT_TRUE(editors.isShowing({song, sample.be_thou_my_vision}));

  selectRow(graceRow);
  EXPECT_TRUE(editors.isShowing({song, sample.amazing_grace}));
  // The same report as before, but the service list is the driver this time, so the editor
  // empties.
  follower.followServiceSelectionCleared();
  EXPECT_FALSE(editors.subject() || editors.origin());
}

TEST_F(Following, AnEditorIsKeptUnlessItsDocumentOrItsThemeChanges) {
  selectRow(holyRow);
  follower.followLibrarySelection(LibraryKind::songs, sample.holy_holy_holy);
  // The row and the library name the same song, so the first editor stays and just its origin can
  // change.
  EXPECT_EQ(openings, 1);
  selectRow(psalmRow);
  follower.followLibrarySelection(LibraryKind::scripture, sample.reading);
  // The psalm row made the second editor and the reading from the library the third.
  EXPECT_EQ(openings, 3);

  unreadable = sample.amazing_grace;
  selectRow(graceRow);
  // A failed opening must restore the origin as well as the document, or the wrong list would
  // drive the editor.
  EXPECT_TRUE(editors.isShowing({passage, sample.reading}));
  EXPECT_EQ(editors.origin(), EditorOrigin{LibraryKind::scripture});
}

TEST_F(Following, TheOpenEditorFollowsThePlaylist) {
  selectRow(graceRow);
  EXPECT_TRUE(editors.document()->isInTargetPlaylist());
  ASSERT_TRUE(live.editor.moveRow(graceRow, ServiceDropPosition::above(noticesRow)));
  // The row moved to the top becomes cue 1. The change reaches the editor through the models some
  // time later, hence the wait.
  EXPECT_TRUE(qlm_test::eventually([&] { return originCue() == 1; }));
  ASSERT_TRUE(live.catalogue.renamePlaylist("Evening"));
  EXPECT_TRUE(qlm_test::eventually([&] { return editors.document()->playlistTarget->name == "Evening"; }));
}

TEST_F(Following, TrashingClosesOnlyWhatIsOpen) {
  mode = WindowMode::live;
  // Begins in the live mode to show that openInPrepare() switches by itself.
  follower.openInPrepare({media, sample.picture});
  // The video is of the same kind as the open picture, so the id has to be compared too.
  follower.closeIfShowing({media, sample.video});
  EXPECT_TRUE(follower.isShowingMediaEditor());
  follower.closeIfShowing({media, sample.picture});
  EXPECT_EQ(surface.surface(), EditorSurface::empty);

  follower.openSong(sample.it_is_well);
  follower.closeIfShowing({song, sample.amazing_grace});
  EXPECT_TRUE(editors.subject());
  follower.closeIfShowing({song, sample.it_is_well});
  EXPECT_FALSE(editors.subject());
}

}  // namespace
}  // namespace qlm
