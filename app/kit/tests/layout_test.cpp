/*
 * Checks the geometry the kit gives its views, mostly as exact pixels in a window of known size.
 * Stacks are tested for who gives way and who grows, dynamic views for what happens around them
 * when state changes. Two pure functions, for dropdowns and saved window frames, are tested
 * without any window. QRect's bottom() is one less than the true edge, hence the ones in the sums.
 */
#include <gtest/gtest.h>

#include "app/kit/kit.h"
#include "app/kit/window/saved_window_frame.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

using qlm_test::UiDriver;

const QString longText = QString("word ").repeated(60);

TEST(Stacks, TheLongestTextGivesWayAndExpandersShareWhatIsLeft) {
  UiDriver ui;
  // In the second row the fixed box leaves 300 of 400. The expanders share it as 1 to 2, so 100
  // and 200, and the spacer beside them gets nothing.
  ui.show(column(row({.spacing = 10}, text(longText).id("long"), spacer(), text("Short").id("short"),
                     box().size(50).id("fixed")),
                 row(box().height(10).expandX().id("one"), spacer(), box().height(10).expandX(2).id("two"),
                     box().size(100))),
          {400, 300});
  EXPECT_EQ(ui.rect("fixed"), QRect(350, 0, 50, 50));
  EXPECT_EQ(ui.rect("short").width(), textWidth("Short", {}));
  EXPECT_EQ(ui.rect("one").width(), 100);
  EXPECT_EQ(ui.rect("two").width(), 200);
}

TEST(Stacks, WrappedTextPushesWhatFollowsAndAFittingScrollerYields) {
  Published<QString> words{"one line"};
  UiDriver ui;
  ui.show(column(row(icon("song"), column(text(words).wrap().id("words"))),
                 scrollView(box().size(50, 900)).fitsContent().id("list"), box().size(20).id("foot")),
          {300, 400});
  words = longText;
  EXPECT_GT(ui.rect("words").height(), 5 * lineHeight({}));
  EXPECT_EQ(ui.rect("list").top(), ui.rect("words").bottom() + 1);
  EXPECT_EQ(ui.rect("foot").bottom(), 399);
}

// A model change that repaints one view at once and changes the words of another: the turn's one
// paint shows the words already laid out at their new width, and no second paint follows.
TEST(Stacks, WordsThatAChangeLengthensArePaintedOnceAtTheirNewWidth) {
  Published<int> tick{0};
  Published<QString> words{"Verse 1"};
  UiDriver ui;
  // Reading tick in the painter ties the canvas to it, so that a new tick repaints the canvas and
  // nothing else.
  const auto mark = canvas([&](QPainter&, const QRect&) { std::ignore = tick(); }).size(10);
  const auto label = text(words).id("words");
  ui.show(row({.spacing = 8}, mark, label, text("then").id("then"), spacer()), {300, 40});
  std::vector<int> paintedWidths;
  onEvent(label.get(), [&](const QEvent& event) {
    if (event.type() == QEvent::Paint) paintedWidths.push_back(label->width());
    return false;
  });

  tick = 1;
  words = "Verse 1 and the chorus";
  // Several turns, so that a late second paint would still be counted.
  for (int turn = 0; turn < 6; ++turn) QCoreApplication::processEvents();
  ASSERT_EQ(label->width(), textWidth(words(), {}));
  EXPECT_EQ(paintedWidths, std::vector{label->width()});
}

TEST(Stacks, AFlowWrapsOnlyWhenItMust) {
  UiDriver ui;
  auto* window = ui.show(
      column(flow({.spacing = 10, .lineSpacing = 4}, box().size(100, 20), box().size(90, 10).id("last"))),
      {200, 100});
  EXPECT_EQ(ui.rect("last").topLeft(), QPoint(110, 5));
  window->resize(199, 100);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.rect("last").topLeft() == QPoint(0, 24); }));
}

TEST(Dynamic, AnAbsentViewTakesNoSpacingAndNeverSeesTheStateThatRemovedIt) {
  Published<std::optional<QString>> notice;
  UiDriver ui;
  ui.show(column({.spacing = 10},
                 when([&] { return notice->has_value(); },
                      [&] { return text([&] { return notice->value(); }).height(20); }),
                 box().size(10).id("after")));
  EXPECT_EQ(ui.rect("after").top(), 0);
  notice = "Saved";
  EXPECT_EQ(ui.rect("after").top(), 30);
  notice = std::nullopt;
  EXPECT_EQ(ui.rect("after").top(), 0);
}

TEST(Dynamic, KeyedChildrenSurviveReorderingAndChange) {
  using Entry = std::pair<int, QString>;
  Published<std::vector<Entry>> entries{{{1, "one"}, {2, "two"}}};
  UiDriver ui;
  // The key decides which widget is kept: entry 2 keeps its widget and gets new words through its
  // own Published.
  ui.show(forEach(column(), entries, &Entry::first, [](const Published<Entry>& entry) {
    return text([&entry] { return entry->second; }).id(qformat("entry-{}", entry->first));
  }));
  const QWidget* second = ui.widget("entry-2");
  entries = {{3, "three"}, {2, "deux"}};
  EXPECT_EQ(ui.widget("entry-2"), second);
  EXPECT_EQ(ui.text("entry-2"), "deux");
  EXPECT_LT(ui.rect("entry-3").top(), ui.rect("entry-2").top());
  EXPECT_FALSE(ui.exists("entry-1"));
}

TEST(DropdownPlacement, FlipsAndClampsToStayInItsWindow) {
  using enum DropdownAlignment;
  const QRect window(0, 0, 800, 600);
  const struct {
    QRect anchor;
    QSize content;
    DropdownAlignment alignment;
    QRect expected;
  } cases[] = {
      {{700, 10, 80, 20}, {200, 100}, leading, {580, 34, 200, 100}},
      {{10, 10, 80, 20}, {200, 100}, trailing, {10, 34, 200, 100}},
      {{10, 10, 80, 20}, {200, 100}, center, {0, 34, 200, 100}},
      {{10, 560, 80, 20}, {200, 100}, leading, {10, 456, 200, 100}},
      {{10, 290, 80, 20}, {900, 1000}, leading, {0, 314, 900, 286}},
  };
  for (const auto& [anchor, content, alignment, expected] : cases) {
    EXPECT_EQ(placeDropdown(anchor, content, window, {.alignment = alignment}), expected);
  }
}

TEST(SavedWindowFrame, ReturnsToItsScreenOnlyWhileThatIsPresent) {
  const QRect restored(5, 5, 1024, 700);
  const std::vector screens{QRect(0, 0, 1440, 875)};
  // The place is kept but the size comes from restored: 300 + 700 would pass the screen's 875, so
  // the top moves up to 175. An unknown screen, or a number too few, returns restored unchanged.
  EXPECT_EQ(SavedWindowFrame::frame("word 100 300  800 600 0 0 1440 875", restored, screens),
            QRect(100, 175, 1024, 700));
  EXPECT_EQ(SavedWindowFrame::frame("100 300 800 600 1440 0 1920 1080", restored, screens), restored);
  EXPECT_EQ(SavedWindowFrame::frame("100 300 800 600 0 0 1440", restored, screens), restored);
}

}  // namespace
}  // namespace qlm::ui
