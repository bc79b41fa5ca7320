// The show editor in the whole application: opened from each of its doors, laid beside and over the
// library, and worked on its stage.
#include <QScopeGuard>
#include <QPaintEvent>
#include <QTest>
#include <QTextEdit>

#include "app/kit/view/element.h"
#include "app/shell/application.h"
#include "app/shell/selection/selection_follower.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/show_picker_model.h"
#include "models/show/stage/stage_model.h"
#include "models/show/stage/text_bar_look.h"
#include "models/show/strip/strip_model.h"
#include "platform/strings.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/library_volume.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"

namespace qlm {
namespace {

using namespace qlm_test;

class ShowEditorAppTest : public AppTest {
 protected:
  [[nodiscard]] ShowEditorModel* shown() const {
    return dynamic_cast<ShowEditorModel*>(app().panes.selection->editors.document());
  }
  [[nodiscard]] bool showsPicture() const { return !app().models.canvas->currentPicture->isNull(); }
  [[nodiscard]] QRect coverRect() { return ui.rect("show-editor-overlay"); }

  // Waits for the editor of the show with this title, with its stage drawn.
  void expectOpen(const QString& title) {
    ASSERT_TRUE(ui.waitFor("show-editor-overlay"));
    ASSERT_TRUE(ui.waitUntil([&] { return shown() && QString::fromStdString(shown()->show().title()) == title; }));
    ASSERT_TRUE(ui.waitUntil([&] { return showsPicture(); }));
    EXPECT_EQ(ui.text("show-editor-title"), title);
  }
};

TEST_F(ShowEditorAppTest, OpensFromTheLibraryTheServiceListAndTheStartSurface) {
  install_bibles(engine);
  const SampleService sample = add_sample_service(engine);
  add_show(engine, "Harvest", {"Welcome", "Notices"});
  launch();
  ui.click("service-list-band").click(QString("playlist-switcher-row-%1").arg(sample.playlist));
  ASSERT_TRUE(ui.waitFor("console-playlist-item-0"));
  ui.click("mode-prepare");

  SCOPED_TRACE("the library");
  ui.click("companion-dock-pill-shows");
  ASSERT_TRUE(ui.waitFor("shows-deck-show-row-0"));
  const QString first = ui.text("shows-deck-show-row-0");
  ui.click("shows-deck-show-row-0");
  expectOpen(first);
  ui.screenshot("show-editor-beside-library");

  // Over the library and back.
  const QRect beside = coverRect();
  ui.click("show-editor-library-toggle");
  ASSERT_TRUE(ui.waitUntil([&] { return coverRect().left() < beside.left(); }));
  EXPECT_EQ(ui.widget("show-editor-library-toggle")->toolTip(), "Show library");
  ui.screenshot("show-editor-over-library");
  ui.click("show-editor-library-toggle");
  ASSERT_TRUE(ui.waitUntil([&] { return coverRect().left() == beside.left(); }));

  // The console takes it away; the editor follows the library's selection back into it.
  ui.click("mode-live");
  ASSERT_TRUE(ui.waitForGone("show-editor-overlay"));
  ui.click("mode-prepare");
  expectOpen(first);

  SCOPED_TRACE("+ Add → Slides");
  const std::size_t rows = live().playlist.items().size();
  ui.click("prepare-navigator-add").click("service-list-add-show");
  ASSERT_TRUE(ui.waitUntil([&] { return live().playlist.items().size() == rows + 1; }));
  expectOpen("");

  SCOPED_TRACE("the start surface");
  app().panes.selection->closeDocument();
  ASSERT_TRUE(ui.waitForGone("show-editor-overlay"));
  const std::uint64_t before = shown() ? shown()->showId() : 0;
  ASSERT_TRUE(app().models.editorSurface->perform(StartAct::slides));
  ASSERT_TRUE(ui.waitUntil([&] { return shown() && shown()->showId() != before; }));
  ASSERT_TRUE(ui.waitFor("show-editor-overlay"));
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

using namespace qlm_test;

class ShowStageAppTest : public AppTest {
 protected:
  void SetUp() override {
    add_show(engine, "Harvest", {"Welcome", "Notices"});
    launch();
    ui.click("mode-prepare").click("companion-dock-pill-shows").click("shows-deck-show-row-0");
    ASSERT_TRUE(ui.waitFor("show-canvas-stage-boxes"));
    ASSERT_TRUE(ui.waitUntil([&] { return editor() && editor()->currentSlide() == 0; }));
  }

  [[nodiscard]] ShowEditorModel* editor() const {
    return dynamic_cast<ShowEditorModel*>(app().panes.selection->editors.document());
  }
  [[nodiscard]] ShowStageModel& stage() const { return editor()->stage(); }
  [[nodiscard]] QString words(int slide = 0) const {
    return ShowPickerModel::text(editor()->show().slides(slide));
  }
  [[nodiscard]] std::uint32_t undoDepth() const {
    editor()->refreshUndoState();
    return editor()->undoState().undoDepth;
  }
};

TEST_F(ShowStageAppTest, InsertsATextBoxTypesInItMovesItAndUndoesEachStep) {
  const std::uint32_t start = undoDepth();
  ui.click("show-editor-header-insert").click("show-editor-header-insert-text");
  ASSERT_TRUE(ui.waitUntil([&] { return stage().selection().size() == 1; }));
  ASSERT_TRUE(ui.waitUntil([&] { return stage().typing().has_value(); }));
  EXPECT_TRUE(ui.hasKeyboard("show-canvas-stage-typing"));
  ui.type("Harvest supper");
  ASSERT_TRUE(ui.waitUntil([&] { return words().contains("Harvest supper"); }));
  ui.screenshot("show-stage-typing");
  ui.press(Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntil([&] { return !stage().typing(); }));
  // The box, then its words: keys that reach the engine within half a second of each other are
  // one step, so on a starved machine (a sanitizer build) the words may take several.
  const std::uint32_t typed = undoDepth();
  EXPECT_GE(typed, start + 2) << "the box, then its words";
  EXPECT_LE(typed, start + 1 + std::uint32_t(QString("Harvest supper").size()));

  // A drag moves it by one step.
  const ShowStageBox box = stage().selection().front();
  const QString part = QString("show-stage-box-%1").arg(box.element);
  ui.mouseDown(part);
  ui.hover(Target("show-canvas-stage-boxes").at(0.7, 0.7));
  ASSERT_TRUE(ui.waitUntil([&] { return stage().drag().has_value(); }));
  ui.screenshot("show-stage-mid-drag");
  ui.mouseUp();
  ASSERT_TRUE(ui.waitUntil([&] { return !stage().selection().empty() && stage().selection().front().bounds.x > box.bounds.x; }));
  EXPECT_EQ(undoDepth(), typed + 1);

  // An arrow nudges it, Ctrl+Z takes each step back.
  EXPECT_TRUE(ui.hasKeyboard("show-canvas-stage-boxes"));
  const ShowStageRect moved = stage().selection().front().bounds;
  ui.press(Qt::Key_Left);
  ASSERT_TRUE(ui.waitUntil([&] { return stage().selection().front().bounds.x < moved.x; }));
  ASSERT_TRUE(ui.waitUntil([&] { return undoDepth() == typed + 2; }));
  ui.press(Qt::CTRL | Qt::Key_Z).press(Qt::CTRL | Qt::Key_Z);
  ASSERT_TRUE(ui.waitUntil([&] { return undoDepth() == typed; }));
  EXPECT_NEAR(stage().selectedBox().value_or(box).bounds.x, box.bounds.x, 1e-6);
}

// A key in a box repaints the stage only under the box, and the slide's new thumbnail only its tile;
// what the stage's surface draws, such as the selected box's frame, still repaints it when it changes.
TEST_F(ShowStageAppTest, TypingRepaintsOnlyUnderTheBoxAndAMovedFrameRepaintsTheStage) {
  ui.click("show-editor-header-insert").click("show-editor-header-insert-text");
  ASSERT_TRUE(ui.waitUntil([&] { return stage().typing().has_value(); }));
  QWidget* boxes = ui.widget("show-canvas-stage-boxes");
  ui.settle();
  int whole = 0;
  ui::onEvent(boxes, [&](const QEvent& event) {
    if (event.type() == QEvent::Paint) whole += static_cast<const QPaintEvent&>(event).rect() == boxes->rect();
    return false;
  });

  // The first key turns the box from blank, which the stage may show; until the large picture
  // without the box has come, each new thumbnail stands in for it and repaints the stage.
  ui.type("H");
  ASSERT_TRUE(ui.waitUntil([&] { return words().contains("H"); }));
  ASSERT_TRUE(ui.waitUntil([&] { return !app().models.canvas->currentPicture->isNull(); }));
  ui.settle();
  whole = 0;
  // The slide's new thumbnail repaints its own tile in the strip, not the strip.
  QWidget* strip = ui.widget("show-strip");
  QRegion stripPainted;
  int stripWhole = 0;
  ui::onEvent(strip, [&](const QEvent& event) {
    if (event.type() != QEvent::Paint) return false;
    const auto& paint = static_cast<const QPaintEvent&>(event);
    stripPainted += paint.region();
    stripWhole += paint.rect() == strip->rect();
    return false;
  });
  const auto currentThumb = [&] {
    for (const SongPreviewThumb& thumb : app().models.canvas->thumbs()) {
      if (thumb.isCurrent) return thumb.picture.cacheKey();
    }
    return qint64(0);
  };
  const qint64 thumbBefore = currentThumb();
  ui.type("arvest");
  ASSERT_TRUE(ui.waitUntil([&] { return words().contains("Harvest"); }));
  ASSERT_TRUE(ui.waitUntil([&] { return currentThumb() != thumbBefore; }));
  ui.settle();
  // A large picture that comes only now (a slow build, such as a sanitizer's, can bring it this
  // late) repaints the stage once; a stage repainted for the keys would be repainted for each.
  EXPECT_LE(whole, 1);
  EXPECT_FALSE(stripPainted.isEmpty()) << "the new thumbnail was not painted";
  EXPECT_EQ(stripWhole, 0);
  EXPECT_LT(stripPainted.boundingRect().width() * 2, strip->width());

  ui.press(Qt::Key_Escape);
  ASSERT_TRUE(ui.waitUntil([&] { return !stage().typing() && !stage().selection().empty(); }));
  const ShowStageRect frame = stage().selection().front().bounds;
  whole = 0;
  ui.press(Qt::Key_Left);
  ASSERT_TRUE(ui.waitUntil([&] { return stage().selection().front().bounds.x < frame.x; }));
  EXPECT_TRUE(ui.waitUntil([&] { return whole > 0; }));

  // A slide more moves the tiles after it: the strip repaints whole.
  stripWhole = 0;
  const int slides = editor()->show().slides_size();
  editor()->inserts.newSlide();
  ASSERT_TRUE(ui.waitUntil([&] { return editor()->show().slides_size() == slides + 1; }));
  EXPECT_TRUE(ui.waitUntil([&] { return stripWhole > 0; }));
}

TEST_F(ShowStageAppTest, TheStripAddsSlidesOfEachKindAndOffersItsMenuWithReasons) {
  const auto count = [&] { return editor()->show().slides_size(); };
  ASSERT_EQ(count(), 2);
  ASSERT_TRUE(ui.waitFor("show-strip-add"));
  for (const QString& kind : {QString("text"), QString("blank"), QString("copy")}) {
    SCOPED_TRACE(kind.toStdString());
    const int before = count();
    ui.click("show-strip-add").click("show-strip-new-slide-" + kind);
    ASSERT_TRUE(ui.waitUntil([&] { return count() == before + 1; }));
    ASSERT_TRUE(ui.waitForGone("show-strip-new-slide-lines"));
  }
  ui.click("show-strip-add").click("show-strip-new-slide-media");
  ASSERT_TRUE(ui.waitForGone("show-strip-new-slide-lines")) << "the list turns into the media picker";
  ui.screenshot("show-strip-new-slide-media");
  ui.press(Qt::Key_Escape);

  // The menu of a slide: each row is on or off as the engine says, an off row with its reason.
  ui.rightClick("film-slide-1");
  ASSERT_TRUE(ui.waitFor("context-menu"));
  const auto rows = editor()->strip().menu();
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const QString id = QString("show-strip-menu-%1").arg(int(row.action()));
    EXPECT_EQ(ui.isEnabled(id), row.enabled()) << row.title();
    EXPECT_EQ(ui.widget(id)->toolTip(), row.enabled() ? QString() : QString::fromStdString(row.refusal()));
  }
  EXPECT_FALSE(ui.isEnabled(QString("show-strip-menu-%1").arg(int(pb::StripReadResponse::ACTION_PASTE))))
      << "nothing has been copied";
  ui.screenshot("show-strip-menu");
  ui.click(QString("show-strip-menu-%1").arg(int(pb::StripReadResponse::ACTION_DUPLICATE)));
  ASSERT_TRUE(ui.waitUntil([&] { return count() == 6; }));

  // The grid of all slides takes the stage's place.
  ui.click("show-canvas-grid");
  ASSERT_TRUE(ui.waitForGone("show-canvas-stage"));
  ui.screenshot("show-strip-grid");
  ui.click("show-canvas-grid");
  ASSERT_TRUE(ui.waitFor("show-canvas-stage"));
}

class ShowStripSoundTest : public ShowStageAppTest {
 protected:
  void SetUp() override {
    sound = add_media(engine, make_sound(engine.folder() / "bell.wav"));
    ShowStageAppTest::SetUp();
  }

  std::uint64_t sound = 0;
};

TEST_F(ShowStripSoundTest, TheStripShowsASlideThatOnlyPlaysASoundAsASound) {
  const int caret = int(editor()->wordsText().size());
  ASSERT_TRUE(editor()->inserts.insertWordlessSlide(ShowInsertKind::audio, caret,
                                                    {sound, pb::MediaItem::MEDIA_KIND_AUDIO}));
  ASSERT_TRUE(ui.waitUntil([&] { return editor()->show().slides_size() == 3; }));
  int slide = 0;
  while (slide < 3 && !editor()->blocks.isAudioOnly(slide)) ++slide;
  ASSERT_LT(slide, 3) << "no slide reads as only a sound";
  // The sound's face is a dark violet; a text slide's tile is not.
  const auto violet = [&](int index) {
    const QRect tile = ui.rect(QString("film-slide-%1").arg(index + 1));
    const QColor seen = ui.screenshot(QString("show-strip-slide-%1").arg(index + 1))
                            .pixelColor(tile.left() + tile.width() / 5, tile.center().y());
    return seen.blue() - seen.green() > 12;
  };
  EXPECT_TRUE(ui.waitUntil([&] { return violet(slide); }));
  EXPECT_FALSE(violet(slide == 0 ? 1 : 0));
}

TEST_F(ShowEditorAppTest, AFailedSaveShowsTheBannerAndTryAgainClearsIt) {
  if (!canMountVolumes()) GTEST_SKIP() << "mounting a file system for the library needs root and loop devices";
  add_show(engine, "Harvest", {"Welcome"});
  std::optional<LibraryVolume> volume(std::in_place, engine, 32);
  // The program holds its library open until it quits, so it quits before the volume goes, also
  // when an assertion ends the test early.
  const auto quitFirst = qScopeGuard([this] { quit(); });
  launch({1024, 640});
  ui.click("mode-prepare").click("companion-dock-pill-shows").click("shows-deck-show-row-0");
  expectOpen("Harvest");
  EXPECT_FALSE(ui.exists("editor-save-banner"));

  volume->fill();
  ui.click("show-editor-title").press(Qt::Key_End).type(" supper");
  ASSERT_TRUE(ui.waitFor("editor-save-banner"));
  EXPECT_TRUE(ui.text("editor-save-banner-message").contains("The disk is full."));
  ui.screenshot("show-editor-save-failed");
  volume->makeRoom();
  ui.click("editor-save-banner-retry");
  ASSERT_TRUE(ui.waitForGone("editor-save-banner"));

  volume->failIntoReadOnly();
  ASSERT_TRUE(volume->isReadOnly());
  ui.click("show-editor-title").press(Qt::Key_End).type("!");
  ASSERT_TRUE(ui.waitFor("editor-save-banner"));
  EXPECT_TRUE(ui.text("editor-save-banner-message").contains("read-only"));
  quit();
  session.reset();
  volume.reset();
}

// The bounds of what is bright in a picture, within a rectangle.
QRect inkIn(const QImage& picture, const QRect& within) {
  QRect ink;
  const QRect area = within & picture.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(picture.pixel(x, y)) > 128) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST_F(ShowStageAppTest, TypedLettersLieOnThePicturesInk) {
  const auto boxes = stage().boxes(0).value();
  ASSERT_FALSE(boxes.empty());
  const auto& box = boxes.front();
  QWidget* view = ui.widget("show-canvas-stage");
  const auto region = [&] {
    const ShowStageRect bounds(box.bounds());
    return QRect(int(bounds.x * view->width()), int(bounds.y * view->height()), int(bounds.width * view->width()),
                 int(bounds.height * view->height()))
        .adjusted(-20, -20, 20, 20);
  };
  // The engine's picture of the slide, as the stage shows it.
  const auto pictureInk = [&] {
    const QImage picture = app().models.canvas->currentPicture();
    return picture.isNull() ? QRect() : inkIn(picture.scaled(view->size()), region());
  };
  const auto measure = [&](const char* face, const std::function<void()>& restyle, bool changes) {
    SCOPED_TRACE(face);
    stage().leaveTyping();
    const qint64 before = app().models.canvas->currentPicture->cacheKey();
    restyle();
    ASSERT_TRUE(ui.waitUntil([&] {
      return (!changes || app().models.canvas->currentPicture->cacheKey() != before) && !pictureInk().isEmpty();
    }));
    ui.settle();
    const QRect drawn = pictureInk();
    ASSERT_TRUE(stage().beginTyping(box.element_index()));
    ASSERT_TRUE(ui.waitFor("show-canvas-stage-typing"));
    ASSERT_TRUE(ui.waitUntil([&] { return pictureInk().isEmpty(); })) << "the picture leaves the box out";
    ui.settle();
    // The typing box alone, on black, where it lies on the stage; the frame and handles around it aside.
    auto* typing = qobject_cast<QTextEdit*>(ui.widget("show-canvas-stage-typing"));
    ASSERT_TRUE(typing);
    typing->setCursorWidth(0);  // The caret is no letter.
    QImage words(view->size(), QImage::Format_ARGB32);
    words.fill(Qt::black);
    typing->render(&words, typing->mapTo(view, QPoint(0, 0)), {}, QWidget::DrawChildren);
    const QRect typed = inkIn(words, region());
    ui.screenshot(QString("show-typing-ink-%1").arg(face));
    ASSERT_FALSE(drawn.isEmpty());
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_NEAR(typed.left(), drawn.left(), 2);
    EXPECT_NEAR(typed.right(), drawn.right(), 2);
    EXPECT_NEAR(typed.top(), drawn.top(), 2);
    EXPECT_NEAR(typed.bottom(), drawn.bottom(), 2);
  };
  measure("inter", [] {}, false);
  ASSERT_TRUE(stage().selectElement(box.element_index()));
  ShowTextBarLook look(stage());
  measure("serif", [&] { ASSERT_TRUE(look.setFont("Source Serif 4")); }, true);
  // Bold italic is left out: the engine slants the upright face where it has no italic one, while
  // the typing box sets the interface's own italic, a few points off at the ends of a word.
}

TEST_F(ShowStageAppTest, InsertsEveryKindOfBoxWithThePickersAndSaysWhyARowIsOff) {
  const auto boxCount = [&] { return int(stage().boxes(0).value_or(std::vector<ShowStageModel::Box>{}).size()); };
  const int start = boxCount();
  int expected = start;
  for (const QString kind : {"text", "shape", "lower-third", "qr", "clock"}) {
    SCOPED_TRACE(kind.toStdString());
    stage().leaveTyping();
    ui.click("show-editor-header-insert").click("show-editor-header-insert-" + kind);
    ASSERT_TRUE(ui.waitUntil([&] { return boxCount() == expected + 1; }));
    // An empty text box that typing leaves goes again.
    if (kind == "text") ui.type("Hi");
    ++expected;
  }
  stage().leaveTyping();
  ui.screenshot("show-stage-inserted");

  // A countdown is made in its picker, then placed.
  ui.click("show-editor-header-insert").click("show-editor-header-insert-countdown");
  ASSERT_TRUE(ui.waitFor("countdown-picker-new"));
  ui.click("countdown-picker-new").fill("countdown-picker-name", "Sermon").press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitUntil([&] { return boxCount() == expected + 1; }));
  ASSERT_TRUE(ui.waitForGone("countdown-picker-new"));
  ui.screenshot("show-stage-countdown");

  // Media is picked in the media picker.
  ui.click("show-editor-header-insert").click("show-editor-header-insert-media");
  ASSERT_TRUE(ui.waitFor("media-picker"));
  ui.click("media-picker-cancel");
  ASSERT_TRUE(ui.waitForGone("media-picker"));

  // The slide holds one of some kinds already; those rows are off and say so.
  ui.click("show-editor-header-insert");
  ASSERT_TRUE(ui.waitFor("show-editor-header-insert-lines"));
  int off = 0;
  for (const ShowStageInsertItem& item : stage().insertItems()) {
    const QString id = "show-editor-header-insert-" + ShowStageInsertKinds::text(item.kind);
    EXPECT_EQ(ui.widget(id)->toolTip(), item.disabledReason.value_or(item.hint)) << qlm::utf8(id);
    off += item.disabledReason ? 1 : 0;
  }
  EXPECT_GT(off, 0);
  ui.screenshot("show-stage-insert-refusals");
  // Under the pointer an open row takes the menu's grey ground; a refused one takes none.
  const auto items = stage().insertItems();
  const auto open = std::ranges::find_if(items, [](const auto& item) { return !item.disabledReason; });
  const auto refused = std::ranges::find_if(items, [](const auto& item) { return item.disabledReason.has_value(); });
  ASSERT_TRUE(open != items.end() && refused != items.end());
  const auto insertRow = [](const ShowStageInsertItem& item) {
    return "show-editor-header-insert-" + ShowStageInsertKinds::text(item.kind);
  };
  const auto groundOf = [&](const QString& id) {
    const QRect row = ui.rect(id);
    return ui.screenshot("show-stage-insert-hover").pixelColor(row.left() + 3, row.center().y()).rgb();
  };
  constexpr QRgb grey = qRgb(53, 53, 53);
  ui.hover(insertRow(*open));
  EXPECT_TRUE(ui.waitUntil([&] { return groundOf(insertRow(*open)) == grey; }));
  // The open row lets its ground go once the pointer has moved on, so the menu has drawn the
  // pointer over the refused one by then.
  ui.hover(insertRow(*refused));
  EXPECT_TRUE(ui.waitUntil([&] { return groundOf(insertRow(*open)) != grey; }));
  EXPECT_NE(groundOf(insertRow(*refused)), grey);
  ui.press(Qt::Key_Escape);
}

// Leaving a box does not blank its words while the stage's picture is drawn again with them.
TEST_F(ShowStageAppTest, ABoxLeftKeepsItsWordsInSightUntilThePictureHasThem) {
  ui.click("show-editor-header-insert").click("show-editor-header-insert-text");
  ASSERT_TRUE(ui.waitFor("show-canvas-stage-typing"));
  ui.type("Harvest supper");
  ASSERT_TRUE(ui.waitUntil([&] { return stage().session().written == "Harvest supper"; }));
  ui.settle();
  const qint64 without = app().models.canvas->currentPicture->cacheKey();
  QWidget* box = ui.widget("show-canvas-stage-typing");
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(stage().typing());
  const bool isDrawn = app().models.canvas->currentPicture->cacheKey() != without;
  EXPECT_TRUE(isDrawn || box->isVisible()) << "the words are in sight, in the picture or in the box";
  EXPECT_FALSE(box->hasFocus());
  EXPECT_TRUE(ui.waitUntil([&] { return app().models.canvas->currentPicture->cacheKey() != without; }));
  EXPECT_TRUE(ui.waitUntil([&] { return box->isHidden(); }));
}

TEST_F(ShowStageAppTest, ClosingTheShowLetsItsEditorGo) {
  const QPointer<ShowEditorModel> open = editor();
  ASSERT_TRUE(open);
  app().panes.selection->closeDocument();
  ASSERT_TRUE(ui.waitForGone("show-editor-overlay"));
  EXPECT_TRUE(ui.waitUntil([&] { return open.isNull(); }));
}

}  // namespace
}  // namespace qlm
