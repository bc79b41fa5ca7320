// The words editor: its geometry on the figures it is drawn to, and the view over a real show, typed
// into, pasted into, driven by its keys, its "/" menu, its gutter and its format bar.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <fmt/format.h>

#include "app/kit/layout/scroll.h"

#include "app/show/words/insert_menu_view.h"
#include "app/show/words/words_editor.h"
#include "app/show/words/words_geometry.h"
#include "app/show/words/words_text_view.h"
#include "models/media/media_picker_model.h"
#include "models/show/editor/tests/show_editor_fixture.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using namespace qlm_test;
using ui::white;
namespace geo = words_geometry;

// A plain line is 27 high. Rows under a slide make the gap line after it taller, while rows above
// a slide add room over its first line.
TEST(ShowWordsGeometry, LinesMakeRoomForTheRowsAroundThem) {
  struct Case {
    bool gap;
    int foot, band;
    std::optional<float> scale;
    geo::LineFace face;
  };
  // Each row takes 46: a gap with two foot rows is 56 + 2 * 46 = 148, and a band of two needs 2 *
  // 46 + 8 = 100. A scale of 1.5 gives 27 * 1.5 = 40.5. The last case shows that foot rows count
  // only on a gap line.
  const Case cases[] = {
      {true, 0, 0, {}, {56, 0}},   {true, 1, 0, {}, {102, 0}},   {true, 2, 0, {}, {148, 0}},
      {false, 0, 1, {}, {27, 54}}, {false, 0, 2, {}, {27, 100}}, {false, 0, 0, 1.5F, {40.5, 0}},
      {false, 3, 0, {}, {27, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gap << " " << c.foot << " " << c.band);
    EXPECT_EQ(geo::lineFace(c.gap, c.foot, c.band, c.scale), c.face);
  }
  // The line ends at 127 and the rows start 8 below, at 135. Two rows of 38 with 8 between them
  // make 84, which is where the 46 per row comes from.
  EXPECT_EQ(geo::footFrame({60, 100, 300, 27}, 2, 300), QRectF(60, 135, 300, 84));
  EXPECT_EQ(geo::bandFrame({60, 200, 300, 27}, 1, 300), QRectF(60, 154, 300, 38)) << "ends 8 above the line";
  // The head stands above the band's room of 54. The other 32 are its own height of 22 and the 10
  // left free under it.
  EXPECT_EQ(geo::headFrame({60, 200, 300, 27}, geo::bandRoom(1), 300).top(), 200 - 54 - 32);
  // The bar stands 8 left of the text and is inset by 2 at both ends, so 27 becomes 23. A line of
  // 5 would leave only 1, hence the lower limit.
  EXPECT_EQ(geo::focusBarFrame({60, 100, 300, 27}), QRectF(52, 102, 2, 23));
  EXPECT_EQ(geo::focusBarFrame({60, 100, 300, 5}).height(), 10) << "never shorter than 10";
}

TEST(ShowWordsGeometry, WeightsAndLevelStylesFollowTheShow) {
  // Weights go to the nearest hundred with halves rounded up, so 149 and 150 fall on different
  // sides, as do 249 and 250. Values beyond the ends are held at Thin and Black.
  const std::pair<std::uint32_t, QFont::Weight> weights[] = {
      {0, QFont::Thin},       {149, QFont::Thin},   {150, QFont::ExtraLight}, {249, QFont::ExtraLight},
      {250, QFont::Light},    {400, QFont::Normal}, {600, QFont::DemiBold},   {700, QFont::Bold},
      {900, QFont::Black},    {1000, QFont::Black}};
  for (const auto& [css, weight] : weights) EXPECT_EQ(geo::fontWeight(css), weight) << css;

  pb::LineLevelStyle title, flat;
  title.set_level(pb::LINE_LEVEL_TITLE);
  title.set_scale(1.6F);
  flat.set_level(pb::LINE_LEVEL_HEADING);
  flat.set_scale(0);
  // The title style comes second, so finding it proves that the lookup goes by level and not by
  // position.
  const std::vector drawn{flat, title};
  EXPECT_EQ(geo::levelStyle(pb::LINE_LEVEL_TITLE, drawn)->scale(), 1.6F);
  EXPECT_FALSE(geo::levelStyle(pb::LINE_LEVEL_HEADING, drawn)) << "a scale of 0 is not drawn";
  EXPECT_FALSE(geo::levelStyle(pb::LINE_LEVEL_BODY, drawn));
  EXPECT_FALSE(geo::levelStyle(std::nullopt, drawn));
}

// The results are indexes into `parts`, not slide numbers: slide 1 is part 2 because a pending
// line stands between the slides.
TEST(ShowWordsGeometry, TheFocusBarMarksTheCaretsPendingLineOrTheFocusedSlide) {
  const std::vector parts{ShowPagePart::slide(0, {0, 2}), ShowPagePart::pending(3), ShowPagePart::slide(1, {4, 5}),
                          ShowPagePart::pending(7)};
  EXPECT_EQ(geo::focusedPart(parts, std::nullopt, 3), std::nullopt);
  // The caret's pending line wins over the focused slide 0.
  EXPECT_EQ(geo::focusedPart(parts, 0, 3), 1);
  EXPECT_EQ(geo::focusedPart(parts, 1, 4), 2);
  EXPECT_EQ(geo::focusedPart(parts, 1, std::nullopt), 2) << "a selection has no caret line";
  EXPECT_EQ(geo::focusedPart(parts, 5, std::nullopt), 3) << "else the last pending part";
  // Slide 5 is not among the parts and nothing is pending, so there is nothing left to mark.
  EXPECT_EQ(geo::focusedPart({ShowPagePart::slide(0, {0, 1})}, 5, 0), std::nullopt);
}

// The answer is the new scroll origin, or nothing when the rectangle is already in view. The last
// argument is the largest origin the content allows.
TEST(ShowWordsGeometry, ScrollingRevealsTheLeastAndStaysInReach) {
  const QRectF visible(0, 100, 500, 200);
  EXPECT_EQ(geo::revealOrigin({0, 150, 10, 20}, visible, 1000), std::nullopt);
  EXPECT_EQ(geo::revealOrigin({0, 50, 10, 20}, visible, 1000), 50);
  // The rectangle ends at 400 and the view is 200 high, so an origin of 200 puts both bottoms
  // together.
  EXPECT_EQ(geo::revealOrigin({0, 380, 10, 20}, visible, 1000), 200) << "below: aligns the bottom";
  EXPECT_EQ(geo::revealOrigin({0, 250, 10, 400}, visible, 1000), 250) << "taller: aligns the top";
  // Aligning the bottom would need 920 - 200 = 720, which is cut to the reach of 300. The next
  // case is held at 0 in the same way.
  EXPECT_EQ(geo::revealOrigin({0, 900, 10, 20}, visible, 300), 300);
  EXPECT_EQ(geo::revealOrigin({0, -40, 10, 20}, visible, 300), 0);
  // Revealing a line leaves 27 free above it, 300 - 27 = 273, unless the reach ends earlier.
  EXPECT_EQ(geo::lineRevealOrigin({0, 300, 10, 27}, 1000), 273);
  EXPECT_EQ(geo::lineRevealOrigin({0, 300, 10, 27}, 100), 100);
}

TEST(ShowWordsGeometry, TheFormatBarFloatsOverTheSelectionWhereThereIsRoom) {
  using Side = geo::FormatBarPlacement::Side;
  const QRectF visible(0, 100, 800, 400);
  const QSizeF bar(200, 60);
  // The selection's middle is 350, so a bar 200 wide starts at 250. Its top is 300 - 8 - 60 = 232,
  // still below the visible top of 100.
  const auto above = geo::formatBarPlacement({300, 300, 100, 27}, visible, 800, bar);
  ASSERT_TRUE(above);
  EXPECT_EQ(*above, (geo::FormatBarPlacement{{250, 232, 200, 60}, Side::above}));
  // Above would start at 120 - 68 = 52, out of sight, so the bar goes 8 under the selection's
  // bottom: 147 + 8 = 155.
  const auto below = geo::formatBarPlacement({300, 120, 100, 27}, visible, 800, bar);
  EXPECT_EQ(*below, (geo::FormatBarPlacement{{250, 155, 200, 60}, Side::below}));
  EXPECT_EQ(geo::formatBarPlacement({60, 300, 2000, 27}, visible, 800, bar)->frame.left(), 600)
      << "kept inside the right edge";
  EXPECT_EQ(geo::formatBarPlacement({0, 300, 20, 27}, visible, 800, bar)->frame.left(), 60) << "right of the gutter";
  // A bar wider than the page cannot meet both limits, and the left one wins.
  EXPECT_EQ(geo::formatBarPlacement({0, 300, 20, 27}, visible, 100, {500, 60})->frame.left(), 60);
  EXPECT_FALSE(geo::formatBarPlacement({300, 73, 100, 27}, visible, 800, bar)) << "touching the top is out of sight";
  // The selection starts exactly where the visible area ends, which counts as out of sight just as
  // touching the top does.
  EXPECT_FALSE(geo::formatBarPlacement({300, 500, 100, 27}, visible, 800, bar));
}

TEST(ShowWordsGeometry, HeadsZonesAndTheDropLine) {
  // The label's block is the text width plus 48, here 108 in a head of 40. It sticks out on both
  // sides, so both rules shrink to nothing at the head's edges instead of running backwards.
  const auto narrow = geo::headLayout({40, 22}, 60);
  EXPECT_EQ(narrow.leftRule, (std::pair<qreal, qreal>(0, 0)));
  EXPECT_EQ(narrow.rightRule, (std::pair<qreal, qreal>(40, 40)));
  EXPECT_EQ(narrow.labelX, (40 - 108) / 2.0);
  EXPECT_EQ(narrow.ruleY, 11.5);
  // The block is 52 + 48 = 100 wide and starts at 150; the left rule stops 12 before it, at 138.
  const auto wide = geo::headLayout({400, 22}, 52);
  EXPECT_EQ(wide.leftRule.second, (400 - 100) / 2.0 - 12);
  // The 48 beside the label are a space of 4 and two buttons of 22. The first button is therefore
  // 52 + 4 = 56 past the block's start, and the 60 is the left edge of the words.
  EXPECT_EQ(geo::moveButtonX(400, 52, -1), 60 + 150 + 56);
  EXPECT_EQ(geo::moveButtonX(400, 52, 1), 60 + 150 + 56 + 22);

  const QRectF slide(60, 100, 300, 54);
  // The zone reaches 32 above the slide, over its head, and 12 below it: 100 - 32 = 68 and 154 +
  // 12 = 166.
  EXPECT_EQ(geo::hoverZone(slide, 0, 0), (std::pair<qreal, qreal>(68, 166)));
  EXPECT_EQ(geo::hoverZone(slide, 0, 1).second, 200) << "to the bottom of its one row";
  // A band's room of 54 pushes the head up, and the zone follows: 100 - 54 - 32 = 14.
  EXPECT_EQ(geo::hoverZone(slide, 54, 0).first, 14);

  const std::vector<QRectF> slides{{60, 50, 300, 27}, {60, 150, 300, 27}};
  // The line runs through the middle of the next slide's head: 10 of space and half of the head's
  // 22 make 21.
  EXPECT_EQ(geo::dropLineY(slides, {0, 0}, 1, 0), 150 - 21);
  EXPECT_EQ(geo::dropLineY(slides, {0, 0}, 2, 1), 177 + 46 + 12) << "past the last, under its rows";
}

// A show of two slides in the words editor.
class ShowWordsViewTest : public ShowEditorTest {
 protected:
  ShowWordsViewTest() {
    EXPECT_TRUE(editor.words.setWordsText("Welcome\nto church\n\nNotices"));
    ui.show(showWordsEditor(editor, nullptr), {900, 700});
    words = dynamic_cast<ShowWordsTextView*>(ui.widget("show-editor-words"));
    EXPECT_TRUE(ui.waitUntil([&] { return words && words->shownText() == editor.wordsText(); }));
  }

  void caretAt(int offset) { words->placeWordsCaret(offset, true); }
  // Goes by the first occurrence, which must exist: indexOf gives -1 for a missing text and the
  // caret would land somewhere unrelated.
  void caretAfter(const QString& found) { caretAt(int(editor.wordsText().indexOf(found) + found.size())); }
  // The first setPosition sets the anchor and the second keeps it, so the range runs forwards and
  // the caret stands at its end.
  void selectWord(const QString& found) {
    QTextCursor cursor = words->textCursor();
    const int start = int(editor.wordsText().indexOf(found));
    cursor.setPosition(start);
    cursor.setPosition(start + int(found.size()), QTextCursor::KeepAnchor);
    words->setTextCursor(cursor);
  }
  [[nodiscard]] QStringList titles() const {
    QStringList shown;
    for (const auto& head : words->gutter().heads) shown << head.title + (head.isPending ? " pending" : "");
    return shown;
  }

  UiDriver ui;
  ShowWordsTextView* words = nullptr;
};

TEST_F(ShowWordsViewTest, ShowsEachSlideUnderItsHeadAndHandsTypingToTheShow) {
  // Two stored slides give three heads, the last for a slide that is still pending.
  EXPECT_EQ(titles(), (QStringList{"SLIDE 1", "SLIDE 2", "SLIDE 3 pending"}));
  const auto first = words->lineRect(0), gap = words->lineRect(2);
  ASSERT_TRUE(first && gap);
  EXPECT_EQ(first->left(), 60);
  EXPECT_EQ(first->height(), 27);
  EXPECT_EQ(gap->height(), 56) << "the blank line between slides holds the next head";
  EXPECT_EQ(words->gutter().heads[1].frame.bottom(), words->lineRect(3)->top() - 10);
  ui.screenshot("show-words-two-slides");

  caretAfter("Welcome");
  ui.type(" all");
  // `value` gives an empty string for an index that is not there, so polling is harmless even
  // before a slide exists, as with the third slide below.
  EXPECT_TRUE(ui.waitUntil([&] { return storedWords().value(0) == "Welcome all\nto church"; }));
  EXPECT_EQ(words->shownText(), editor.wordsText());

  SCOPED_TRACE("a request for the words' keyboard");
  // Focus is dropped first, so that only the request can bring it back.
  words->clearFocus();
  editor.requestWordsFocus();
  EXPECT_TRUE(ui.waitUntil([&] { return words->hasFocus(); }));

  SCOPED_TRACE("a pasted text with carriage returns");
  caretAfter("Notices");
  // The first two line ends put a blank line after "Notices", so the rest becomes a third slide.
  // Each \r\n has to arrive as a single \n, or the caret offset checked below would be wrong.
  QApplication::clipboard()->setText("\r\n\r\nPray\r\nfor all");
  ui.press(Qt::ControlModifier | Qt::Key_V);
  EXPECT_TRUE(ui.waitUntil([&] { return storedWords().value(2) == "Pray\nfor all"; }));
  EXPECT_FALSE(words->shownText().contains('\r'));
  EXPECT_EQ(words->textCursor().position(), editor.wordsText().indexOf("for all") + 7) << "after the same words";
}

TEST_F(ShowWordsViewTest, SlashOpensTheMenuOnlyAtTheStartOfALine) {
  caretAfter("Welcome");
  ui.type("/");
  EXPECT_FALSE(words->isInsertMenuOpen());
  EXPECT_TRUE(ui.waitUntil([&] { return editor.wordsText().startsWith("Welcome/"); }));
  // Takes the slash out again, so the text is as before for the second half.
  ui.press(Qt::Key_Backspace);
  ASSERT_TRUE(ui.waitUntil([&] { return editor.wordsText().startsWith("Welcome\n"); }));

  caretAt(int(editor.wordsText().indexOf("Notices")) + 7);
  // Return starts an empty line after "Notices", and there the slash is the first character and
  // opens the menu.
  ui.press(Qt::Key_Return).type("/");
  ASSERT_TRUE(ui.waitFor("show-editor-insert-menu"));
  EXPECT_TRUE(words->isInsertMenuOpen());
  ui.type("vid");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.count("show-editor-insert-video") == 1 && !ui.exists("show-editor-insert-image"); }));
  ui.screenshot("show-words-slash-filtered");
  // Three presses remove "vid" and the fourth meets the empty query.
  ui.press(Qt::Key_Backspace).press(Qt::Key_Backspace).press(Qt::Key_Backspace).press(Qt::Key_Backspace);
  EXPECT_TRUE(ui.waitForGone("show-editor-insert-menu")) << "Delete on an empty query closes it";
  EXPECT_FALSE(editor.wordsText().contains('/'));

  // No row matches "zz", so the menu gives up and the slash goes into the words together with what
  // was typed after it.
  ui.type("/").type("zz");
  EXPECT_TRUE(ui.waitForGone("show-editor-insert-menu"));
  EXPECT_TRUE(ui.waitUntil([&] { return editor.wordsText().contains("Notices\n/zz"); }));
}

TEST(ShowInsertMenuRow, InksDimRefusedRowsAndGroundOnlyTheHighlightedOne) {
  using Inks = ShowInsertMenuRow::Inks;
  const QColor grey = QColor::fromRgbF(53 / 255.0F, 53 / 255.0F, 53 / 255.0F);
  const Inks dimmed{white(0.245), white(0.245), white(0.245), QColor()};
  // Between the two enabled cases only the fill differs. The row view relies on that when it takes
  // its text colours once.
  EXPECT_EQ(ShowInsertMenuRow::inks(true, false), (Inks{white(0.49), white(0.9), white(0.49), QColor()}));
  EXPECT_EQ(ShowInsertMenuRow::inks(true, true), (Inks{white(0.49), white(0.9), white(0.49), grey}));
  EXPECT_EQ(ShowInsertMenuRow::inks(false, false), dimmed);
  EXPECT_EQ(ShowInsertMenuRow::inks(false, true), dimmed) << "a refused row draws no highlight";
}

TEST(ShowInsertMenuView, DrawsTheFilterAndRowsAndCallsBackOnlyForRowsThatCanBeChosen) {
  const ShowInsertItem wide{ShowInsertKind::lowerThird, "▬", "Lower third with a name that goes on and on",
                            "name, role and the church's own words"};
  // The fifth field is the reason for the refusal, shown as the tooltip. The other two items leave
  // it out and can be chosen.
  const ShowInsertItem refused{ShowInsertKind::slideBreak, "—", "Slide break", "starts the next slide",
                               "This line starts a slide already"};
  const ShowInsertItem text{ShowInsertKind::text, "T", "Text", "plain line"};
  std::vector<ShowInsertKind> picked, hovered;
  // The callbacks hold references to the two vectors, so these must outlive every view made here.
  const auto shown = [&](const ShowInsertMenu& menu) {
    return ShowInsertMenuView{.menu = menu,
                              .pick = [&](ShowInsertKind kind) { picked.push_back(kind); },
                              .hover = [&](ShowInsertKind kind) { hovered.push_back(kind); }}
        .view();
  };
  UiDriver ui;
  ShowInsertMenu menu(0, {text, refused, wide});
  QWidget* first = ui.show(shown(menu), {700, 300});
  EXPECT_FALSE(ui.exists("show-editor-insert-query")) << "no filter typed yet";
  EXPECT_TRUE(ui.isSelected("show-editor-insert-text"));
  EXPECT_EQ(ui.widget("show-editor-insert-slideBreak")->toolTip(), "This line starts a slide already");
  EXPECT_TRUE(ui.widget("show-editor-insert-text")->toolTip().isEmpty());
  EXPECT_EQ(ui.text("show-editor-insert-lowerThird"), wide.title + ", " + wide.hint);
  EXPECT_GT(ui.rect("show-editor-insert-menu").width(), ShowInsertMenuView::minimumWidth)
      << "a long row widens the menu rather than being cut";

  ui.hover("show-editor-insert-slideBreak").click("show-editor-insert-slideBreak");
  EXPECT_TRUE(picked.empty() && hovered.empty()) << "a refused row neither picks nor highlights";
  ui.hover("show-editor-insert-lowerThird").click("show-editor-insert-lowerThird");
  // Just one entry: clicking a row that the pointer is already on does not report a second hover.
  EXPECT_EQ(hovered, std::vector{ShowInsertKind::lowerThird});
  EXPECT_EQ(picked, std::vector{ShowInsertKind::lowerThird});

  // This changes the test's own menu, not the copy the first view holds, so a second view is built
  // from it. The first is deleted to keep its rows out of the counts below.
  ASSERT_TRUE(menu.type("lo"));
  delete first;
  ui.show(shown(menu), {700, 300});
  EXPECT_EQ(ui.text("show-editor-insert-query"), "/lo");
  EXPECT_EQ(ui.count("show-editor-insert-text"), 0);
  EXPECT_EQ(ui.count("show-editor-insert-lowerThird"), 1);
}

TEST_F(ShowWordsViewTest, TheMenuIsFilteredKeyedAndPickedInItsPanel) {
  // Reads the stored show anew at each call, so it can be polled. Slide 1 is the one with
  // "Notices".
  const auto elements = [&] { return stored().slides(1).elements_size(); };
  const int before = elements();
  // The caret stands at the start of a slide, which is what makes the slide break a refused row.
  caretAt(int(editor.wordsText().indexOf("Notices")));
  ui.type("/");
  ASSERT_TRUE(ui.waitFor("show-editor-insert-slideBreak"));
  EXPECT_FALSE(editor.wordsText().contains('/'));
  EXPECT_EQ(ui.widget("show-editor-insert-slideBreak")->toolTip(), "This line starts a slide already");
  EXPECT_TRUE(ui.isSelected("show-editor-insert-text"));
  // Kept to compare addresses after the highlight has moved: rows built anew would have nothing to
  // fade from.
  QWidget* const first = ui.widget("show-editor-insert-text");
  ui.press(Qt::Key_Down);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-editor-insert-image"); })) << "past the refused row";
  EXPECT_EQ(ui.widget("show-editor-insert-text"), first) << "the rows stay, so the highlight can fade between them";
  // The first Up goes from the image back over the refused row to the text, the second from the
  // text round to the end.
  ui.press(Qt::Key_Up).press(Qt::Key_Up);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-editor-insert-countdown"); })) << "wraps to the last";

  SCOPED_TRACE("the pointer");
  ui.hover("show-editor-insert-transition");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-editor-insert-transition"); }));
  ui.hover("show-editor-insert-slideBreak");
  // The highlight should stay as it is, and a wait for that would pass at once. Settling first
  // gives a wrong change time to show.
  ui.settle();
  EXPECT_TRUE(ui.isSelected("show-editor-insert-transition")) << "a refused row leaves the highlight";
  const QRect lit = ui.rect("show-editor-insert-transition");
  const auto ground = [&] {
    // Sampled 4 in from the row's left edge, inside its padding, so the glyph does not cover the
    // ground.
    return ui.screenshot("show-words-slash-menu").pixelColor(lit.left() + 4, lit.center().y()).rgb();
  };
  EXPECT_TRUE(ui.waitUntil([&] { return ground() == qRgb(53, 53, 53); })) << "the highlighted ground fades in";
  EXPECT_GE(ui.rect("show-editor-insert-menu").width(), ShowInsertMenuView::minimumWidth);
  ui.click("show-editor-insert-slideBreak");
  EXPECT_TRUE(words->isInsertMenuOpen()) << "a click on a refused row changes nothing";
  ui.click("show-editor-insert-qr");
  EXPECT_TRUE(ui.waitForGone("show-editor-insert-qr"));
  EXPECT_TRUE(ui.waitUntil([&] { return elements() == before + 1; }));

  SCOPED_TRACE("the keys");
  caretAt(int(editor.wordsText().indexOf("Notices")));
  ui.type("/").type("lo");
  ASSERT_TRUE(ui.waitForText("show-editor-insert-query", "/lo"));
  // The identifiers are looked up by prefix, so this also shows that no other row starting with
  // "l" is left.
  EXPECT_EQ(ui.identifiers("show-editor-insert-l"), QStringList{"show-editor-insert-lowerThird"});
  ui.screenshot("show-words-slash-menu-filtered");
  // Return picks the highlighted row, here the only one left, which adds the second element to the
  // slide.
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitForGone("show-editor-insert-lowerThird"));
  EXPECT_TRUE(ui.waitUntil([&] { return elements() == before + 2; }));
  EXPECT_FALSE(editor.wordsText().contains('/'));
}

TEST_F(ShowWordsViewTest, KeysMoveLinesAndSlides) {
  caretAfter("to church");
  // The caret's line trades places with the one above it inside the slide. With Shift and Control
  // the whole slide moves instead.
  ui.press(Qt::AltModifier | Qt::Key_Up);
  EXPECT_TRUE(ui.waitUntil([&] { return storedWords().value(0) == "to church\nWelcome"; }));
  ui.press(Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_Down);
  EXPECT_TRUE(ui.waitUntil([&] { return storedWords() == QStringList({"Notices", "to church\nWelcome"}); }));
  EXPECT_EQ(words->shownText(), editor.wordsText());

  SCOPED_TRACE("Tab goes from slide to slide");
  caretAt(0);
  ui.press(Qt::Key_Tab);
  // The text is now "Notices", a blank line, "to church", "Welcome". Tab from the first slide
  // lands at the end of the next slide's first line, offset 9 + 9 = 18, not at the end of that
  // slide.
  EXPECT_EQ(words->textCursor().position(), editor.wordsText().indexOf("to church") + 9);
}

TEST_F(ShowWordsViewTest, TheGripAndTheButtonsMoveTheSlideUnderThePointer) {
  const QRectF second = words->gutter().slides.at(1);
  words->hover(second.center());
  EXPECT_EQ(words->hoveredSlide(), 1);
  ASSERT_TRUE(ui.waitFor("show-editor-move-up"));
  EXPECT_EQ(ui.widget("show-editor-grip")->geometry().topLeft(), QPoint(-2, int(second.top()) + 2));
  ui.screenshot("show-words-grip");
  // The zone's end is exclusive: exactly 12 below already belongs to no slide.
  words->hover({100, second.bottom() + 12});
  EXPECT_EQ(words->hoveredSlide(), std::nullopt) << "the zone ends 12 below a slide without rows";

  words->hover(words->gutter().slides.at(0).center());
  EXPECT_EQ(words->hoveredSlide(), 0);
  EXPECT_FALSE(ui.isEnabled("show-editor-move-up")) << "the first slide cannot move up";
  EXPECT_TRUE(ui.isEnabled("show-editor-move-down"));

  // Nothing has moved yet, so the rectangle copied at the start still fits the second slide.
  words->hover(second.center());
  ui.click("show-editor-move-up");
  EXPECT_TRUE(ui.waitUntil([&] { return storedWords() == QStringList({"Notices", "Welcome\nto church"}); }));

  SCOPED_TRACE("a drag below the last slide");
  const QRectF first = words->gutter().slides.at(0);
  // Dragging only shows where the slide would land; the show changes with `dropSlide`, which also
  // takes the line away.
  words->dragSlide(0, words->gutter().slides.at(1).bottom() + 40);
  ASSERT_TRUE(words->dropLine());
  EXPECT_TRUE(words->dropSlide(0, words->gutter().slides.at(1).bottom() + 40));
  EXPECT_FALSE(words->dropLine());
  EXPECT_TRUE(ui.waitUntil([&] { return storedWords() == QStringList({"Welcome\nto church", "Notices"}); }));
  // `first` was copied before the drop, but its top is still where slide 0 stands, so the drop has
  // no effect and reports false.
  EXPECT_FALSE(words->dropSlide(0, first.top())) << "its own place moves nothing";
}

TEST_F(ShowWordsViewTest, TheFormatBarStylesTheSelectionAndEscapeDismissesIt) {
  words->setFocus();
  selectWord("church");
  ASSERT_TRUE(ui.waitFor("show-editor-format-bar"));
  ASSERT_TRUE(words->formatPlacement());
  EXPECT_EQ(words->formatPlacement()->side, geo::FormatBarPlacement::Side::below) << "no room above the second line";
  EXPECT_EQ(words->formatPlacement()->frame.top(), words->lineRect(1)->bottom() + 8);
  EXPECT_FALSE(ui.isSelected("show-editor-format-bold"));
  ui.click("show-editor-format-bold");
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-editor-format-bold"); }));
  const auto runs = stored().slides(0).elements(0).text().inline_runs();
  // One styled run is expected, since the selection is a single word in an otherwise plain text.
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(runs[0].style().bold());
  ui.screenshot("show-words-format-bar");

  ui.click("show-editor-format-colour-text");
  ASSERT_TRUE(ui.waitFor("show-editor-format-colours"));
  ui.screenshot("show-words-colours");
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("show-editor-format-colours"));
  EXPECT_TRUE(ui.exists("show-editor-format-bar")) << "the first Escape closes only the colours";
  // Puts the keyboard back in the words, so that the second Escape is handled there and dismisses
  // the bar.
  words->setFocus();
  ui.press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForGone("show-editor-format-bar"));

  SCOPED_TRACE("a caret never shows the bar");
  caretAt(0);
  ui.settle();
  EXPECT_FALSE(ui.exists("show-editor-format-bar"));
  // The range must differ from the dismissed one for the bar to return.
  selectWord("Welcome");
  EXPECT_TRUE(ui.waitFor("show-editor-format-bar")) << "another range brings it back";
  ui.press(Qt::ControlModifier | Qt::Key_I);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("show-editor-format-italic"); }));
}

TEST_F(ShowWordsViewTest, ABlockOfASlideStandsUnderItsWordsAndTheGapMakesRoomForIt) {
  // The countdown block refers to a timer of the engine, so the timer is made first.
  const auto timer = engine.call<pb::SetCountdownRequest>("name: 'Doors' length_ms: 300000").timer();
  ASSERT_TRUE(editor.inserts.insertBlock(ShowInsertKind::countdown, 0, std::nullopt, timer, std::nullopt));
  ASSERT_TRUE(ui.waitUntil([&] { return !words->gutter().feet.empty(); }));
  const auto& foot = words->gutter().feet.front();
  EXPECT_EQ(foot.slide, 0);
  ASSERT_EQ(foot.rows.size(), 1U);
  EXPECT_EQ(foot.rows[0].kind, ShowBlockKind::countdown);
  const QRectF last = *words->lineRect(1);
  // One row is 38 high and starts 8 under the slide's last line. The width is compared with
  // itself, so this check leaves it open.
  EXPECT_EQ(foot.frame, QRectF(60, last.bottom() + 8, foot.frame.width(), 38));
  ASSERT_TRUE(ui.waitFor("show-editor-blocks-0"));
  // A widget has whole-pixel geometry; toAlignedRect gives the smallest such rectangle that holds
  // the frame.
  EXPECT_EQ(ui.widget("show-editor-blocks-0")->geometry(), foot.frame.toAlignedRect()) << "the panel's rows, placed";
  ASSERT_TRUE(ui.waitUntil([&] { return words->lineRect(2)->height() == 102; })) << "56 and the row's 46";
  // The room for the row opens above the next head, which keeps its distance of 10 to its own
  // words.
  EXPECT_EQ(words->gutter().heads[1].frame.bottom(), words->lineRect(3)->top() - 10);
  ui.screenshot("show-words-foot-row");
}

TEST_F(ShowWordsViewTest, TheFormatBarGoesWithASelectionScrolledAwayAndComesBack) {
  // Thirty slides of two lines are about 30 * 54 + 29 * 56 = 3244 high, far more than the window's
  // 700, so scrolling to 1500 takes the first slide well out of sight.
  std::vector<std::string> many;
  for (int number = 1; number <= 30; ++number) many.push_back(fmt::format("Slide {}\nIts second line", number));
  QStringList lines;
  for (const auto& slide : many) lines << QString::fromStdString(slide);
  ASSERT_TRUE(editor.words.setWordsText(lines.join("\n\n")));
  ASSERT_TRUE(ui.waitUntil([&] { return words->shownText() == editor.wordsText(); }));
  auto* scroller = ui::enclosing<ui::Scroller>(words);
  ASSERT_TRUE(scroller);
  words->setFocus();
  // Finds the first slide's second line, the only one near the top.
  selectWord("second");
  ASSERT_TRUE(ui.waitFor("show-editor-format-bar"));
  scroller->scrollTo(1500);
  // The placement is empty while the selection is out of sight, but the selection itself stays, so
  // scrolling back is enough to show the bar again.
  ASSERT_TRUE(ui.waitUntil([&] { return !words->formatPlacement(); }));
  EXPECT_TRUE(ui.waitForGone("show-editor-format-bar"));
  scroller->scrollTo(0);
  EXPECT_TRUE(ui.waitFor("show-editor-format-bar")) << "back without a new selection";
  EXPECT_TRUE(words->formatPlacement());
}

}  // namespace
}  // namespace qlm
