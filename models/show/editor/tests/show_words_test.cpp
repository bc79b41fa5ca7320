/*
 * Checks how one text stands for a whole show, with blank lines parting its slides, and how the
 * caret, drags and moves act on it. The first test calls the ShowWords functions on plain strings
 * and numbers. The second uses the editor fixture: it sets the words, notes a caret, asks for
 * jumps and moves, then reads back the stored slides and the undo step. Lines and slides count
 * from 0, and a line span leaves out its end.
 */
#include "models/show/editor/show_words.h"

#include <gtest/gtest.h>

#include "models/show/editor/tests/show_editor_fixture.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using namespace qlm_test;
using Parts = std::vector<ShowPagePart>;

TEST(ShowWordsText, SlidesArePendingLinesAndWhereLinesBelong) {
  EXPECT_EQ(ShowWords::slideLines("A\n  \nB"), (std::vector<LineSpan>{{0, 1}, {2, 3}}));
  EXPECT_EQ(ShowWords::slideLines(""), std::vector<LineSpan>{});
  // Words get filled up to two closing newlines, never beyond: "A\n" gains one and "A\n\n\n" none.
  // Text without words stays as it is.
  const std::vector<std::pair<QString, QString>> pending{
      {"A", "A\n\n"}, {"A\n", "A\n\n"}, {"A\n\n\n", "A\n\n\n"}, {"", ""}, {"\n\n", "\n\n"}};
  for (const auto& [text, made] : pending)
    EXPECT_EQ(ShowWords::withPendingSlide(text), made) << text.toStdString();

  // Lines: A, B, blank, blank, blank, C. A blank line beside a slide belongs to it.
  const QString words = "A\nB\n\n\n\nC";
  const std::vector<std::pair<int, int>> holding{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {9, 2}};
  for (const auto& [line, slide] : holding) EXPECT_EQ(ShowWords::slideHolding(line, words), slide) << line;
  EXPECT_EQ(ShowWords::slideHolding(3, ""), 0);

  EXPECT_EQ(ShowWords::pageParts("", std::nullopt), Parts{ShowPagePart::pending(0)});
  EXPECT_EQ(ShowWords::pageParts("A\n\n", std::nullopt),
            (Parts{ShowPagePart::slide(0, {0, 1}), ShowPagePart::pending(2)}));
  // The caret on the line after the last slide, with room below, writes on at the slide's end.
  EXPECT_EQ(ShowWords::pageParts("A\n\n", 1),
            (Parts{ShowPagePart::slide(0, {0, 1}), ShowPagePart::pending(2)}));
  EXPECT_EQ(ShowWords::pageParts("A\n\n\n", 1),
            (Parts{ShowPagePart::slide(0, {0, 2}), ShowPagePart::pending(3)}));
  // A caret deep in a wide gap opens a pending line there; next to either slide it does not.
  EXPECT_EQ(ShowWords::pageParts(words + "\n\n", 3),
            (Parts{ShowPagePart::slide(0, {0, 2}), ShowPagePart::pending(3), ShowPagePart::slide(1, {5, 6}),
                   ShowPagePart::pending(7)}));
  EXPECT_EQ(ShowWords::pageParts(words + "\n\n", 4).size(), 3U);
  EXPECT_TRUE(ShowWords::isPendingLine(7, words + "\n\n", std::nullopt));

  // The text is put together afresh: the gap of three blank lines shrinks to one, and the result
  // ends with room for a pending slide. A move to the same place or past the last slide gives
  // nothing.
  EXPECT_EQ(ShowWords::movingSlide("A\nB\n\n\n\nC", 1, 0), "C\n\nA\nB\n\n");
  EXPECT_EQ(ShowWords::movingSlide("A", 0, 0), std::nullopt);
  EXPECT_EQ(ShowWords::movingSlide("A\n\nB", 0, 2), std::nullopt);

  // The target counts the middles passed, leaving out the dragged slide's own. At 5 none is
  // passed, and at 99 both 10 and 30 are, which gives 2.
  EXPECT_EQ(ShowWords::dropTarget({10, 20, 30}, 1, 5), 0);
  EXPECT_EQ(ShowWords::dropTarget({10, 20, 30}, 1, 99), 2);
  // A middle that is not a number is never passed, so 30 alone counts.
  EXPECT_EQ(ShowWords::dropTarget({10, std::nan(""), 30}, 0, 99), 1);
  // Two rows of two: the point in the second row, past the middle of its first frame.
  const std::vector<QRectF> grid{{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}, {10, 10, 10, 10}};
  // Frame 1 lies in the row above and frame 2 has its middle at 5, left of 6, so two frames are
  // passed.
  EXPECT_EQ(ShowWords::stripDropTarget(grid, 0, {6, 12}), 2);
  EXPECT_EQ(ShowWords::stripDropTarget(grid, 3, {0, 0}), 0);

  EXPECT_EQ(ShowWords::readOnlySentence(2, pb::RenderShowTextResponse::REASON_EMPTY_SLIDE),
            "Slide 3 is empty, so these words can't be edited as One text.");
  // Slides are named from 1. The highest 32-bit index has to be widened before the 1 is added, or
  // it would wrap to 0.
  EXPECT_EQ(ShowWords::readOnlySentence(4294967295U, pb::RenderShowTextResponse::REASON_NOT_TEXT),
            "Slide 4294967296 isn't a single text box, so these words can't be edited as One text.");
  EXPECT_EQ(ShowWords::readOnlySentence(0, pb::RenderShowTextResponse::REASON_UNSPECIFIED),
            ShowWords::readOnlyNote);
  EXPECT_EQ(ShowWords::themeRowChoices({}, 0), (std::vector<ShowThemeRow>{{0, "Library default", true}}));
}

// Stands in for the words view.
struct CaretHost final : QObject, ShowWordsCaretHost {
  void placeWordsCaret(int offset, bool focus) override { placed.emplace_back(offset, focus); }
  void revealWordsLine(int line) override { revealed.push_back(line); }
  void revealWordsBlockRow(int, int) override {}

  // In the order of the calls, so back() is the latest request.
  std::vector<std::pair<int, bool>> placed;
  std::vector<int> revealed;
};

TEST_F(ShowEditorTest, TheCaretFindsItsSlideJumpsAndMovesSlides) {
  ASSERT_TRUE(editor.words.setWordsText("One\nuno\n\nTwo\n\nThree"));
  CaretHost host;
  // The host goes in twice, as the QObject and as the caret interface.
  editor.setWordsCaretHost(&host, &host);
  const QString& text = editor.wordsText();
  const auto at = [&](int line) { return OneText::startOfLine(text, line); };

  editor.words.noteWordsCaret(at(3) + 1);
  EXPECT_EQ(editor.wordsCaretLine(), 3);
  EXPECT_EQ(editor.words.focusedWordsSlide(), 1);
  EXPECT_EQ(editor.words.slideJump(at(3) + 1, false), OneText::endOfLine(text, 5));
  EXPECT_EQ(editor.words.slideJump(at(3), true), OneText::endOfLine(text, 0));
  EXPECT_EQ(editor.words.slideJump(at(1), true), OneText::endOfLine(text, 0));
  EXPECT_EQ(editor.words.slideJump(at(5), false), std::nullopt);
  EXPECT_FALSE(editor.words.requestWordsCaret(int(text.count('\n')) + 1, true));
  EXPECT_FALSE(editor.words.requestWordsCaret(-1, true));
  ASSERT_TRUE(editor.words.requestWordsCaret(1, true));
  EXPECT_EQ(host.placed.back(), std::pair(OneText::endOfLine(text, 1), true));

  // The host only records the caret request and reports no caret back. The noted caret is still in
  // "Two", so that is the slide that moves.
  const auto moved = editor.words.moveFocusedSlide(1);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->text, "One\nuno\n\nThree\n\nTwo\n\n");
  EXPECT_EQ(storedWords(), (QStringList{"One\nuno", "Three", "Two"}));
  EXPECT_EQ(lastStep(), "Move slide");
  // Slide 2 is the last of three: one step on would be index 3, while two back is index 0.
  EXPECT_FALSE(editor.words.canMoveSlide(2, 1));
  EXPECT_TRUE(editor.words.canMoveSlide(2, -2));

  // A refused text is put back as the engine holds it, without a message.
  EXPECT_TRUE(editor.words.setWordsText(moved->text));
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm
