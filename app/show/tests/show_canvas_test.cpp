// The show canvas's geometry on the figures it is drawn to, the typing box over a real stage, and
// the video preview's choice of clip.
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>

#include "app/show/canvas/show_canvas_layout.h"
#include "app/show/canvas/show_canvas_video.h"
#include "app/show/canvas/show_strip_view.h"
#include "app/show/canvas/show_toggles.h"
#include "app/show/canvas/show_typing_box.h"
#include "models/show/stage/tests/show_stage_fixture.h"

namespace qlm {
namespace {

using namespace qlm_test;

// The figures follow from a margin of 16: a width of 992 leaves 960, which at 16:9 is 540 high,
// and the row starts 12 below that, at 16 + 540 + 12 = 568. A row 28 wide takes 36 from the film,
// 8 of them as a gap. With the grid there is no stage and the row moves up to 16.
TEST(ShowCanvasLayout, PlacesTheStageAndTheRowOnTheirFigures) {
  struct Case {
    int width;
    bool grid;
    int rowWidth;
    QRect stage;
    int rowTop, filmWidth;
  };
  // The last two cases have no width left inside the margins: sizes stop at 0, where 20 - 32 would
  // give -12.
  const Case cases[] = {
      {992, false, 0, {16, 16, 960, 540}, 568, 960},
      {992, false, 28, {16, 16, 960, 540}, 568, 960 - 36},
      {992, true, 28, {}, 16, 960 - 36},
      {32, false, 28, {16, 16, 0, 0}, 28, 0},
      {20, false, 0, {16, 16, 0, 0}, 28, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const auto layout = ShowCanvasLayout::of(c.width, c.grid, c.rowWidth);
    EXPECT_EQ(layout.stage, c.stage);
    EXPECT_EQ(layout.rowTop, c.rowTop);
    EXPECT_EQ(layout.filmWidth, c.filmWidth);
  }
  // The row's top, its height and a margin below: 568 + 100 + 16 = 684.
  EXPECT_EQ(ShowCanvasLayout::height(568, 100, 0), 684);
  EXPECT_EQ(ShowCanvasLayout::height(568, 100, 900), 900) << "never shorter than its room";
}

// Four tiles and three gaps of 8 fill the 500: (500 - 24) / 4 = 119, and 119 at 16:9 rounds to 67.
// Five tiles therefore need two rows.
TEST(ShowStripGeometry, WrapsEqualTilesAndTheGridHasLargerOnes) {
  const auto strip = ShowStripGeometry::of(500, 5, false);
  EXPECT_EQ(strip.columns, 4);
  EXPECT_EQ(strip.cell, QSize(119, 67));
  EXPECT_EQ(strip.height, 2 * 67 + 8);
  // Counted from 0, index 5 falls in the second row and column: 119 + 8 = 127 across, 67 + 8 = 75
  // down. It is one past the five tiles and still gets a place.
  EXPECT_EQ(strip.cellRect(5), QRect(QPoint(127, 75), QSize(119, 67)));
  const auto grid = ShowStripGeometry::of(500, 5, true);
  EXPECT_EQ(grid.columns, 2);
  EXPECT_EQ(grid.cell.width(), 245);
  EXPECT_EQ(ShowStripGeometry::of(50, 0, false).columns, 1);
  EXPECT_EQ(ShowStripGeometry::of(50, 0, false).height, 0);
}

// The bar is 26 high and keeps 6 from the edges: 400 - 12 = 388 wide, its top at 50 + 225 - 6 - 26
// = 243. A video 100 wide still gets a bar of 150, pushed right to the stage's own inset of 6, and
// a stage of 120 cuts the bar to 108. A video that ends at 700 has its bar held above the stage's
// bottom.
TEST(ShowCanvasVideoBar, KeepsInsideTheVideoAndTheStage) {
  const QRectF stage(0, 0, 960, 540);
  EXPECT_EQ(showVideoBarFrame({100, 50, 400, 225}, stage), QRectF(106, 243, 388, 26));
  EXPECT_EQ(showVideoBarFrame({10, 10, 100, 60}, stage), QRectF(6, 38, 150, 26));
  EXPECT_EQ(showVideoBarFrame({0, 0, 500, 100}, QRectF(0, 0, 120, 540)).width(), 108);
  EXPECT_EQ(showVideoBarFrame({100, 400, 200, 300}, stage).y(), 540 - 32);
}

TEST(ShowTypingLook, UnpremultipliesTheBoxFillAndCapsIt) {
  pb::Rgba fill;
  fill.set_r(0.4F);
  fill.set_g(0.9F);
  fill.set_b(0);
  fill.set_a(0.5F);
  const QColor drawn = unpremultiplied(fill);
  EXPECT_NEAR(drawn.redF(), 0.8, 1e-3);
  EXPECT_NEAR(drawn.greenF(), 1.0, 1e-3);
  EXPECT_NEAR(drawn.alphaF(), 0.5, 1e-2);
  fill.set_a(0);
  EXPECT_NEAR(unpremultiplied(fill).redF(), 0.4, 1e-3) << "a clear fill keeps what is stored";
}

// In 32 by 20 the smaller side sets the scale, 20 / 16 = 1.25, which takes the first point from
// (4, 2.5) to (5, 3.125). The glyph stays at the left and is not stretched.
TEST(ShowMagnetGlyph, DrawsOnASixteenUnitGridOfTheSmallerSide) {
  const QPainterPath square = showMagnetPath({0, 0, 16, 16});
  EXPECT_EQ(square.elementAt(0), QPointF(4, 2.5));
  EXPECT_NEAR(square.boundingRect().bottom(), 12, 0.05) << "the outer arm's half circle";
  const QPainterPath wide = showMagnetPath({0, 0, 32, 20});
  EXPECT_EQ(wide.elementAt(0), QPointF(5, 3.125));
  EXPECT_LE(wide.boundingRect().right(), 20.01);
}

// load() is given a function that finds the clip, and the counter shows when it is called. The
// target stays the same throughout, so only the changed media number can tell the second clip from
// the first.
TEST(ShowCanvasVideoPlayer, ASecondClipInTheSameElementIsLoadedAfresh) {
  ShowCanvasVideoPlayer player;
  int resolved = 0;
  const auto clip = [&resolved](QString url) {
    return [&resolved, url] {
      ++resolved;
      return std::optional(QuietVideo{.media = 7, .url = url, .lengthNs = 2'000'000'000});
    };
  };
  ShowCanvasVideo video{.target = {1, 2, pb::STAGE_ELEMENT_KIND_VIDEO}, .loops = true, .fit = "contain", .media = 7};
  player.load(video, clip("/a.mp4"));
  player.togglePlay();
  player.load(video, clip("/a.mp4"));
  EXPECT_EQ(resolved, 1) << "the same clip is not looked up again";
  EXPECT_TRUE(player.started()) << "and keeps playing";
  EXPECT_EQ(player.fit(), ui::Fit::contain);

  video.media = 8;  // Replaced in the same element.
  player.load(video, clip("/b.mp4"));
  EXPECT_EQ(resolved, 2);
  EXPECT_EQ(player.model.video()->url, "/b.mp4");
  EXPECT_FALSE(player.started());

  player.load(std::nullopt, clip("/b.mp4"));
  EXPECT_FALSE(player.hasVideo());
  video.fit = "";
  player.load(video, [] { return std::optional<QuietVideo>(); });
  EXPECT_FALSE(player.hasVideo()) << "a missing file loads nothing";
  EXPECT_EQ(player.fit(), ui::Fit::cover);
}

// The host is a member here and the stage comes from the base class, so the host, with the box in
// it, is destroyed before the stage the box points to.
class ShowTypingBoxTest : public ShowStageTest {
 protected:
  ShowTypingBoxTest() {
    host.resize(int(view.width()), int(view.height()));
    box = new ShowTypingBox(&host);
    box->setStage(&stage);
    inserted(ShowStageInsertKind::text);
    refresh();
  }
  // Hands the box the stage's present typing state; tests call it before they check where the box
  // lies or whether it is hidden.
  void refresh() { box->show(stage.typing(), view); }
  [[nodiscard]] QString written() const { return stage.session().written; }

  QWidget host;
  ShowTypingBox* box = nullptr;
};

TEST_F(ShowTypingBoxTest, AComposingInputMethodSendsOnlyWhatItCommits) {
  ASSERT_TRUE(stage.typing());
  // The host is never shown, so isVisible() would be false; this asks only whether the box would
  // appear with it.
  ASSERT_TRUE(box->isVisibleTo(&host));
  QInputMethodEvent composing("ka", {});
  QCoreApplication::sendEvent(box, &composing);
  EXPECT_EQ(written(), "") << "nothing while composing";
  QInputMethodEvent committed;
  committed.setCommitString(QString::fromUtf8("か"));
  QCoreApplication::sendEvent(box, &committed);
  EXPECT_EQ(written(), QString::fromUtf8("か"));
  EXPECT_EQ(nextUndo(), ShowStageModel::typeEditLabel);
}

TEST_F(ShowTypingBoxTest, KeepsNonBreakingSpacesAndLinesAndHandsReturnEscapeToTheStage) {
  // QTextEdit::toPlainText() turns U+00A0 into an ordinary space, so words read that way would
  // fail here.
  box->insertPlainText(QString::fromUtf8("Hello\u00A0world"));
  EXPECT_EQ(written(), QString::fromUtf8("Hello\u00A0world"));
  QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
  box->insertPlainText("again");
  EXPECT_EQ(written(), QString::fromUtf8("Hello\u00A0world\nagain"));

  // The box's first baseline falls on the slide's.
  refresh();
  EXPECT_NEAR(box->y() + box->firstBaseline(), view.height() * stage.typing()->baseline, 1.0);

  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(stage.typing());
  refresh();
  EXPECT_TRUE(box->isHidden());
  EXPECT_TRUE(box->toPlainText().isEmpty());
}

// Lines typed past the bottom of the box do not scroll it: its first line stays on the picture's.
TEST_F(ShowTypingBoxTest, WordsPastTheBottomLeaveTheFirstLineWhereItIs) {
  box->insertPlainText("First");
  refresh();
  // A cursor on the document starts at its beginning, and its rectangle is in viewport
  // coordinates, so any scrolling would move this top.
  const int top = box->cursorRect(QTextCursor(box->document())).top();
  for (int line = 0; line < 30; ++line) {
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    box->insertPlainText("and more");
  }
  // Without this the checks below could pass merely because there was nothing to scroll.
  EXPECT_GT(box->document()->size().height(), box->height()) << "the words reach past the box";
  EXPECT_EQ(box->verticalScrollBar()->value(), 0);
  EXPECT_EQ(box->cursorRect(QTextCursor(box->document())).top(), top);
}

}  // namespace
}  // namespace qlm
