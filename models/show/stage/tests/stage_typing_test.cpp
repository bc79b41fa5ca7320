#include <gmock/gmock.h>

#include <atomic>

#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/show/editor/show_preview_source.h"
#include "models/show/stage/tests/show_stage_fixture.h"
#include "platform/strings.h"
#include "render/preview/metal_preview.h"

namespace qlm {
namespace {

using namespace qlm_test;

QString storedWords(const pb::Slide& slide, std::uint32_t element) {
  if (element >= static_cast<std::uint32_t>(slide.elements_size())) return {};
  return qs(slide.elements(static_cast<int>(element)).text().content().static_text());
}

TEST_F(ShowStageTest, TypesIntoABoxWithReturnBackspaceAndUndo) {
  // An inserted text box opens for typing at once, and the stage's picture leaves it out.
  const ShowStageBox box = inserted(ShowStageInsertKind::text);
  ASSERT_TRUE(stage.typing());
  EXPECT_EQ(stage.typing()->element, box.element);
  EXPECT_EQ(stage.leftOut(), box.element);
  EXPECT_EQ(nextUndo(), "Insert text box");

  // Each accepted write is read back: the editor holds the words as they are typed.
  stage.typeWords("Hello");
  stage.typeWords("Hello there");
  EXPECT_EQ(storedWords(slide(), box.element), "Hello there");
  EXPECT_EQ(stage.session().written, "Hello there");
  EXPECT_EQ(stage.typing()->words, "Hello there");
  EXPECT_EQ(nextUndo(), "Edit words");

  // Words just typed are what Bold styles, and only they.
  stage.noteTypingRange(11, 6);
  ASSERT_TRUE(stage.barHasWords());
  EXPECT_TRUE(stage.toggleBarStyle(ShowTextToggle::bold));
  ASSERT_EQ(stage.typing()->runs.size(), 1U);
  EXPECT_EQ(stage.typing()->runs[0].start(), 6U);
  EXPECT_EQ(stage.typing()->runs[0].len(), 5U);
  EXPECT_TRUE(stage.typing()->keepsCaret);
  EXPECT_TRUE(stage.barIsOn(ShowTextToggle::bold));

  // Return in a placed box makes a box under it and opens that one.
  const std::uint32_t first = stage.typing()->element;
  EXPECT_TRUE(stage.enterInBox());
  ASSERT_TRUE(stage.typing());
  const std::uint32_t under = stage.typing()->element;
  EXPECT_NE(under, first);
  EXPECT_EQ(stage.typing()->words, "");

  // Backspace at the start of the empty box removes it and goes back to the one above.
  EXPECT_TRUE(stage.backspaceInBox());
  ASSERT_TRUE(stage.typing());
  EXPECT_EQ(stage.typing()->words, "Hello there");

  // Undo in the box steps back through the typing and keeps the box open.
  EXPECT_TRUE(stage.undoInBox(false));
  ASSERT_TRUE(stage.typing());
  EXPECT_TRUE(stage.leaveTyping());
  EXPECT_FALSE(stage.typing());
  EXPECT_FALSE(stage.leftOut());
  EXPECT_FALSE(stage.undoInBox(false));
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, EscapeOnAnEmptiedNewBoxUndoesItsInsert) {
  const std::uint32_t before = depth();
  inserted(ShowStageInsertKind::text);
  stage.typeWords("   ");
  EXPECT_EQ(depth(), before + 1);  // Blank words write nothing.
  EXPECT_TRUE(stage.leaveTyping());
  EXPECT_EQ(depth(), before);
  EXPECT_TRUE(refusals.empty());
}

class EmptySlideTest : public ShowStageTest {
 protected:
  EmptySlideTest() : ShowStageTest({"Welcome"}) {
    pb::EditOp op;
    op.mutable_insert_slide()->set_slide_index(1);
    op.mutable_insert_slide()->mutable_slide();
    EXPECT_TRUE(editor.sendEdits({op}, "New slide"));
    editor.currentSlide = 1;
  }
};

TEST_F(EmptySlideTest, TypingOnAnEmptySlideMakesItsFirstBox) {
  EXPECT_FALSE(stage.typeOnStage(" "));
  EXPECT_TRUE(stage.typeOnStage("H"));
  ASSERT_TRUE(stage.typing());
  stage.typeWords("Hi");
  EXPECT_EQ(storedWords(slide(1), stage.typing()->element), "Hi");
  EXPECT_FALSE(stage.typeOnStage("x"));  // A box is open.
  EXPECT_TRUE(stage.leaveTyping());
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ShowStageTest, ADoubleClickOpensTypingOnlyOnABoxNotDragged) {
  stage.keep();
  const auto rows = stage.panel().rows;
  ASSERT_EQ(rows.size(), 1U);
  ASSERT_TRUE(rows[0].frame);
  const QPointF inside = at(rows[0].frame->x + 0.01, rows[0].frame->y + 0.01);
  stage.press(inside, view, false);
  stage.dragged(inside + at(0.05, 0), view, true);
  stage.cancelDrag();
  EXPECT_FALSE(stage.release(true));
  stage.press(inside, view, false);
  EXPECT_FALSE(stage.release(false));
  stage.press(inside, view, false);
  EXPECT_TRUE(stage.release(true));
  ASSERT_TRUE(stage.typing());
  EXPECT_EQ(stage.typing()->words, "Welcome\nto church");
  // Return in a slide's one box is a line of its own.
  EXPECT_FALSE(stage.enterInBox());
  EXPECT_TRUE(refusals.empty());
}

// Passes every call to the engine and counts the stage pictures asked for without a box.
class LeftOutPictures final : public CoreClient {
 public:
  explicit LeftOutPictures(CoreClient& core) : core_(core) {}
  pb::Response call(const pb::Request& request) override {
    if (request.has_render_preview() && request.render_preview().leave_out_elements_size() > 0) ++asked;
    return core_.call(request);
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return core_.subscribeToEvents(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return core_.rawHandle(); }

  std::atomic<int> asked = 0;

 private:
  CoreClient& core_;
};

// The stage's picture and the strip as the canvas shows them, the picture following the box typed into.
class TypedPictureTest : public ShowStageTest {
 protected:
  TypedPictureTest() {
    MetalPreview::registerWith(engine.handle());
    film.setThumbSize({160, 90});
    film.setLargeSize({640, 360});
    film.show(editor.previewSource());
    stage.leftOut.observe(&film, [this](const std::optional<std::uint32_t>& element) { film.leaveOut(element); });
    EXPECT_TRUE(eventually([&] { return shown() != 0 && thumb() != 0; }));
  }

  [[nodiscard]] qint64 shown() const { return film.currentPicture->cacheKey(); }
  [[nodiscard]] qint64 thumb() const {
    return film.thumbs->empty() ? 0 : film.thumbs->front().picture.cacheKey();
  }
  // Waits for the strip to draw the slide again after an edit: its large picture, if any, was asked
  // for before its thumbnail, on the same queue.
  [[nodiscard]] bool redrawn(qint64 thumbBefore) {
    return eventually([&] { return film.revision() == editor.revision() && thumb() != thumbBefore && thumb() != 0; });
  }
  // Types the words into the open box and waits for the strip to show them.
  [[nodiscard]] bool typed(const QString& words) {
    const qint64 before = thumb();
    stage.typeWords(words);
    return redrawn(before);
  }

  LeftOutPictures counting{core};
  FilmstripModel film{counting, clock};
};

TEST_F(TypedPictureTest, TypingLeavesThePictureWithoutTheBoxAsItIsTillSomethingItShowsChanges) {
  // Opening the box draws the picture without it. The first words make the slide one of placed
  // boxes, which is drawn too.
  const ShowStageBox box = inserted(ShowStageInsertKind::text);
  ASSERT_EQ(stage.leftOut(), box.element);
  ASSERT_TRUE(eventually([&] { return counting.asked >= 1 && !film.currentPicture->isNull(); }));
  ASSERT_TRUE(typed("H"));
  ASSERT_TRUE(eventually([&] { return !film.currentPicture->isNull(); }));
  const int asked = counting.asked;
  const qint64 without = shown();

  // Keys in the box change the thumbnail but not the picture that leaves the box out.
  ASSERT_TRUE(typed("Harvest"));
  ASSERT_TRUE(typed("Harvest supper"));
  EXPECT_EQ(counting.asked, asked);
  EXPECT_EQ(shown(), without);

  // A change to another box while typing is drawn.
  pb::EditOp op;
  op.mutable_type_in_box()->set_slide_index(0);
  op.mutable_type_in_box()->mutable_element()->set_element_index(0);
  op.mutable_type_in_box()->mutable_element()->set_kind(pb::STAGE_ELEMENT_KIND_TEXT);
  op.mutable_type_in_box()->set_words("Welcome\nto the hall");
  const qint64 before = thumb();
  ASSERT_TRUE(stage.apply(op, "Edit words"));
  ASSERT_TRUE(stage.typing());
  ASSERT_TRUE(redrawn(before));
  EXPECT_EQ(counting.asked, asked + 1);
  EXPECT_TRUE(eventually([&] { return shown() != without; }));

  // Leaving the box draws it whole, with its words.
  const qint64 typing = shown();
  EXPECT_TRUE(stage.leaveTyping());
  EXPECT_TRUE(eventually([&] { return shown() != typing; }));
  EXPECT_EQ(counting.asked, asked + 1);
  EXPECT_TRUE(refusals.empty());
}

// A live value may show the slide's words, and a text slide's layout places a QR code around them.
class TypedBesideTest : public TypedPictureTest, public testing::WithParamInterface<ShowStageInsertKind> {};

TEST_P(TypedBesideTest, EachKeyIsDrawnWhereTheBoxsWordsMayShowElsewhere) {
  ASSERT_TRUE(stage.insert(GetParam()));
  stage.clearSelection();
  inserted(ShowStageInsertKind::text);
  ASSERT_TRUE(stage.typing());
  ASSERT_TRUE(eventually([&] { return counting.asked >= 1 && film.revision() == editor.revision(); }));
  const int before = counting.asked;
  ASSERT_TRUE(typed("Harvest"));
  ASSERT_TRUE(typed("Harvest supper"));
  EXPECT_EQ(counting.asked, before + 2);
  EXPECT_TRUE(refusals.empty());
}

INSTANTIATE_TEST_SUITE_P(Blocks, TypedBesideTest, testing::Values(ShowStageInsertKind::clock, ShowStageInsertKind::qr));

}  // namespace
}  // namespace qlm
