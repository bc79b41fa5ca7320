/*
 * Tests lists that paint their items instead of making a widget for each. A list is given items, a
 * function that describes one and a function that paints one; the description supplies the ids by
 * which the driver finds rows. Clicks and keys are reported to the test, which writes the
 * selection back into the state that describe reads. Later tests count calls and paints to show
 * that a change redoes no more than it has to, so they wait for the first paint and then clear
 * their counters.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>
#include <deque>
#include <numeric>

#include "app/kit/kit.h"
#include "tests/support/screenshots.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

using qlm_test::Target;

// The driver is declared last and so destroyed first, while the rows and the selection that its
// views read still exist.
struct PaintedList : testing::Test {
  Published<std::vector<int>> rows, selected;
  QStringList heard;
  qlm_test::UiDriver ui;

  void SetUp() override {
    rows.update([](std::vector<int>& numbers) {
      numbers.resize(500);
      // Each row's number equals its index, from 0 to 499, so "row-47" is also the 48th item.
      std::iota(numbers.begin(), numbers.end(), 0);
    });
  }

  // At 30 high, ten rows fill the window's 300. Row 3 cannot be selected, which the tests for
  // ranges and arrow keys rely on. The returned list still takes handlers after it is shown.
  List<int> show(ItemLayout layout = {.rowHeight = 30}) {
    const auto describe = [this](int row) {
      return ItemInfo{.id = qformat("row-{}", row),
                      .isSelected = std::ranges::count(selected(), row) > 0,
                      .isSelectable = row != 3};
    };
    const auto paint = [this](ItemPainter& item, int row) {
      Slices line{item.rect};
      // The button exists just while its row is hovered, so a test that clicks "add-7" has to
      // bring the pointer to that row.
      if (item.isHovered)
        item.button(line.takeRight(30), {.id = qformat("add-{}", row),
                                         .press = [this, row] { heard << qformat("add {}", row); }});
      item.name(line.rest, QString::number(row));
    };
    const auto list =
        rowList<int>(layout, rows, describe, paint).id("list").onSelectMany([this](const auto& chosen) {
          // The list reports a choice and does not keep it: without this write describe would go
          // on giving the old selection.
          selected = chosen;
        });
    ui.show(list, {400, 300});
    return list;
  }
};

TEST_F(PaintedList, SelectsByPointerAndKeysAndSkipsWhatCannotBe) {
  show().onActivate([&](int row) { heard << qformat("open {}", row); });
  // The range from 1 to 4 leaves out row 3. Control then takes row 1 away again, and pressing
  // "add-7" leaves the selection as it was.
  ui.click("row-1").click("row-4", Qt::ShiftModifier);
  EXPECT_EQ(selected(), (std::vector{1, 2, 4}));
  ui.click("row-1", Qt::ControlModifier).click("add-7");
  EXPECT_EQ(selected(), (std::vector{2, 4}));
  // Down from row 2 passes over row 3, so Return opens row 4.
  ui.click("row-2").press(Qt::Key_Down).press(Qt::Key_Return).doubleClick("row-400");
  EXPECT_EQ(heard.join(", "), "add 7, open 4, open 400");
}

TEST_F(PaintedList, KeepsItsPlaceAndItsRenameWhenRowsChangeAbove) {
  const auto list = show();
  ui.scroll("list", 20);
  list->beginRename("row-47", "Old",
                    [&](const std::optional<QString>& name) { heard << name.value_or("cancelled"); });
  const auto before = ui.rect("row-47");
  // Ten rows of 30 vanish above, so the list has to scroll back by 300 for row 47 and its rename
  // field to stay where they are.
  rows.update([](std::vector<int>& numbers) { numbers.erase(numbers.begin(), numbers.begin() + 10); });
  EXPECT_EQ(ui.rect("row-47"), before);
  EXPECT_TRUE(before.contains(ui.rect("rename-field").center()));
  ui.type("New\n");
  list->beginRename("row-47", "Old",
                    [&](const std::optional<QString>& name) { heard << name.value_or("cancelled"); });
  // The row being renamed goes away with the rest, which must end the rename with an empty
  // optional and not leave it unanswered.
  rows = {};
  ui.settle();
  EXPECT_EQ(heard.join(' '), "New cancelled");
}

TEST_F(PaintedList, DragsTheWholeSelectionIntoAGap) {
  show()
      .drags([](const std::vector<int>& dragged) { return std::any(dragged); })
      .drops([](const DragPayload&, const DropPlace&) { return DropHint::between; },
             [&](const DragPayload& payload, const DropPlace& place) {
               heard << qformat("{} rows to {}", payload.as<std::vector<int>>()->size(), place.gap);
             });
  ui.click("row-0")
      .click("row-1", Qt::ShiftModifier)
      .mouseDown("row-1")
      .hover(Target("row-5").at(0.5, 0.8))
      .screenshot("list-drag");
  ui.mouseUp();
  EXPECT_EQ(heard.join(""), "2 rows to 6");
}

TEST_F(PaintedList, OffersAMenuFollowsTheModelsSelectionAndAsksForMore) {
  show()
      .itemMenu([&](int row) {
        return MenuItems{
            {.title = "Trash", .run = [&, row] { heard << qformat("trash {}", row); }, .id = "trash"}};
      })
      .onReachEnd([&] { heard << "more"; });
  ui.rightClick("row-2").click("trash");
  EXPECT_EQ(heard.join(""), "trash 2");
  // Set by the model and not by a click, the selection still scrolls into view: the last row ends
  // at 299, the window's last pixel. Being at the end also asks for more.
  selected = {499};
  EXPECT_EQ(ui.rect("row-499").bottom(), 299);
  EXPECT_EQ(heard.back(), "more");
}

// A list, in a box without a fill, that reaches into the lower corners of a rounded, bordered card.
// Painting the card beneath its rows, it shows the same on its own as it did in the window, and
// scrolling it leaves the card unpainted; it gives that up while the card is faded.
TEST_F(PaintedList, PaintsTheCardBeneathItSoThatScrollingLeavesTheCardUnpainted) {
  const auto list = rowList<int>(
      {.rowHeight = 30, .spacing = 6, .padding = {4, 6}}, rows,
      [](int row) { return ItemInfo{.id = qformat("row-{}", row)}; },
      [](ItemPainter& item, int row) {
        drawSurface(item.painter, item.rect, {.fill = tokens::surfaceCard, .radius = tokens::radiusCard});
        item.name(item.rect - Insets(10, 0), QString::number(row));
      });
  const auto card = column({.align = Align::fill}, text("Order of service").padding({12, 8}),
                                box(list).expand())
                        .fill(tokens::surfacePaneNav)
                        .border(tokens::borderSubtle)
                        .radius(tokens::radiusCard)
                        .expand();
  int cardPaints = 0;
  onEvent(card, [&](const QEvent& event) {
    cardPaints += event.type() == QEvent::Paint;
    return false;
  });
  ui.show(column({.align = Align::fill}, card).padding(12).fill(tokens::surfaceBase).expand(), {400, 300});
  // repaint() paints before it returns, so cardPaints is complete when the call ends. A step of 0
  // paints the list again where it stands.
  const auto scrollBy = [&](int by) {
    cardPaints = 0;
    list->scrollTo(list->position()() + by);
    list->repaint();
  };

  const QImage window = ui.screenshot("list-on-card");
  // copy() counts in the image's own pixels, so place and size are multiplied by the device pixel
  // ratio.
  const QImage before = window.copy(QRect(list->mapTo(list->window(), QPoint()) * window.devicePixelRatio(),
                                          list->size() * window.devicePixelRatio()));
  // The list does not yet cover its ground, so Qt has to paint the card behind it first.
  scrollBy(0);
  EXPECT_GT(cardPaints, 0);

  list->setPaintsGround(true);
  ui.settle();
  scrollBy(0);
  // This attribute tells Qt that the widget covers its whole area, which is what lets it skip the
  // card.
  ASSERT_TRUE(list->testAttribute(Qt::WA_OpaquePaintEvent));
  // Images of different formats compare as unequal even when they look the same.
  const QImage alone = list->grab().toImage().convertToFormat(before.format());
  qlm_test::keepScreenshot(alone, "list-on-card-alone");
  EXPECT_EQ(alone, before);
  scrollBy(45);
  EXPECT_EQ(cardPaints, 0);

  card->setOpacity(0.5);
  ui.settle();
  // The attribute is looked at after a repaint under the new opacity; the scroll after it then
  // counts the card's paints.
  scrollBy(45);
  EXPECT_FALSE(list->testAttribute(Qt::WA_OpaquePaintEvent));
  scrollBy(45);
  EXPECT_GT(cardPaints, 0);
}

// A mark that moves from row to row describes and repaints those rows, not the whole list.
TEST_F(PaintedList, AnItemFollowedOnItsOwnIsTheOnlyOneDescribedAndPaintedAgain) {
  std::deque<Published<QString>> marks(rows->size());
  int described = 0;
  std::vector<int> painted;
  const auto list = rowList<int>(
      {.rowHeight = 30, .followsEachItem = true}, rows,
      [&](int row) {
        ++described;
        // Reads the mark of its own row alone, so a change of marks[4] concerns row 4 and no
        // other.
        return ItemInfo{.id = qformat("row-{}", row), .value = marks[row]()};
      },
      [&](ItemPainter& item, int row) {
        // Reading out the row's parts goes through here too, but draws on no widget.
        if (item.painter.device()->devType() == QInternal::Widget) painted.push_back(row);
        item.name(item.rect, marks[row]());
      });
  ui.show(list.id("list"), {400, 300});
  ASSERT_TRUE(ui.waitUntil([&] { return !painted.empty(); }));

  described = 0;
  painted.clear();
  marks[4] = "On air";
  ASSERT_TRUE(ui.waitUntil([&] { return ui.value("row-4") == "On air" && !painted.empty(); }));
  EXPECT_EQ(described, 1);
  EXPECT_EQ(painted, std::vector{4});

  // With one row fewer all 499 are described again, which with the one before makes 500. The next
  // mark adds a single call, 501, so rows are still followed one by one after the change.
  rows.update([](std::vector<int>& numbers) { numbers.pop_back(); });
  ASSERT_TRUE(ui.waitUntil([&] { return described == 500; }));
  marks[4] = "Next";
  EXPECT_TRUE(ui.waitUntil([&] { return ui.value("row-4") == "Next"; }));
  EXPECT_EQ(described, 501);
}

// A change that repaints two rows at once, and moves the selection through a model's own refresh:
// each row is painted once in the turn, already with the selection it now has.
TEST_F(PaintedList, ARowWhoseSelectionARefreshMovesIsPaintedOnceAsItNowIs) {
  std::deque<Published<bool>> lit(rows->size());
  lit[0] = true;
  Published<int> onAir{0};
  Published<int> selectedRow{0};
  QObject model;
  // Carries onAir over into selectedRow in a step of its own, so the selection changes later than
  // lit does. A list that painted too early would show row 2 lit but not yet selected.
  watch(&model, [&] { selectedRow = onAir(); });
  std::vector<std::pair<int, bool>> painted;
  const auto list = rowList<int>(
      {.rowHeight = 30, .followsEachItem = true}, rows,
      [&](int row) { return ItemInfo{.id = qformat("row-{}", row), .isSelected = row == selectedRow()}; },
      [&](ItemPainter& item, int row) {
        if (item.painter.device()->devType() == QInternal::Widget) painted.emplace_back(row, item.isSelected);
        item.name(item.rect, lit[row]() ? "On air" : QString::number(row));
      });
  // Keeps the list from scrolling after the moved selection, which could repaint more rows.
  ui.show(list.revealsSelection(false).id("list"), {400, 300});
  ASSERT_TRUE(ui.waitUntil([&] { return !painted.empty(); }));

  painted.clear();
  lit[0] = false;
  lit[2] = true;
  onAir = 2;
  for (int turn = 0; turn < 6; ++turn) QCoreApplication::processEvents();
  // The order of painting does not matter, but a row painted twice would still show as an extra
  // entry.
  std::ranges::sort(painted);
  EXPECT_EQ(painted, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
}

// Items replaced by as many: those that stayed the same are neither described nor painted again.
TEST_F(PaintedList, ReplacedItemsFollowedOnTheirOwnRedoOnlyThoseThatChanged) {
  using Numbered = std::pair<int, int>;
  std::vector<Numbered> first;
  // Twenty rows of 10 fit into the window's 300, so all are in view and a needless repaint of any
  // would be noticed.
  for (int row = 0; row < 20; ++row) first.emplace_back(row, 0);
  Published<std::vector<Numbered>> numbers(first);
  std::vector<int> described;
  std::vector<int> painted;
  const auto list = rowList<Numbered>(
      {.rowHeight = 10, .followsEachItem = true}, numbers,
      [&](const Numbered& item) {
        described.push_back(item.first);
        return ItemInfo{.id = qformat("row-{}", item.first), .value = qformat("{}", item.second)};
      },
      [&](ItemPainter& item, const Numbered& number) {
        if (item.painter.device()->devType() == QInternal::Widget) painted.push_back(number.first);
      });
  ui.show(list.id("list"), {400, 300});
  ASSERT_TRUE(ui.waitUntil([&] { return !painted.empty(); }));

  described.clear();
  painted.clear();
  // The whole vector is published again, and the list has to find by comparison that item 3 alone
  // is different.
  numbers.update([](std::vector<Numbered>& all) { all[3].second = 7; });
  ASSERT_TRUE(ui.waitUntil([&] { return ui.value("row-3") == "7" && !painted.empty(); }));
  EXPECT_EQ(described, std::vector{3});
  EXPECT_EQ(painted, std::vector{3});

  // A changed number of items describes all 21 again, on top of the one call for item 3.
  numbers.update([](std::vector<Numbered>& all) { all.emplace_back(20, 0); });
  EXPECT_TRUE(ui.waitUntil([&] { return ui.value("row-20") == "0"; }));
  EXPECT_EQ(described.size(), 1u + 21u);
}

// A measured item is as tall as its width allows its text to be, and moves those below when it
// grows, also when only it has changed.
TEST_F(PaintedList, AMeasuredItemTakesItsHeightAtTheListsWidthAndMovesThoseBelowWhenItGrows) {
  using Lined = std::pair<int, int>;  // A row and the lines it needs at 400 wide.
  Published<std::vector<Lined>> lined(std::vector<Lined>{{0, 1}, {1, 3}, {2, 1}});
  std::vector<int> widths;
  const auto list = rowList<Lined>(
                        {.spacing = 4, .followsEachItem = true}, lined,
                        [](const Lined& item) { return ItemInfo{.id = qformat("row-{}", item.first)}; },
                        [](ItemPainter&, const Lined&) {})
                        .measures([&](const Lined& item, int width) {
                          widths.push_back(width);
                          // At 400 wide this gives 20 for each line, so 60 for three. The lower
                          // bound of 1 avoids a division by zero before the list has a width.
                          return 20 * item.second * 400 / std::max(width, 1);
                        });
  ui.show(list.id("list"), {400, 300});
  ASSERT_TRUE(ui.waitUntil([&] { return ui.rect("row-2").height() > 0; }));
  EXPECT_EQ(widths.back(), 400);
  EXPECT_EQ(ui.rect("row-1").height(), 60);
  EXPECT_EQ(ui.rect("row-2").top(), ui.rect("row-1").bottom() + 1 + 4);

  // Item 0 goes from 20 to 40 high, and row 1 has to start 4 below its new end.
  lined.update([](std::vector<Lined>& all) { all[0].second = 2; });
  EXPECT_TRUE(ui.waitUntil([&] { return ui.rect("row-0").height() == 40; }));
  EXPECT_EQ(ui.rect("row-1").top(), ui.rect("row-0").bottom() + 1 + 4);
}

TEST_F(PaintedList, AGridFillsItsWidthAndArrowsMoveByLines) {
  show({.rowHeight = 20, .spacing = 10, .minCellWidth = 110, .aspect = 2});
  // Three cells of at least 110 fit into 400 with gaps of 10, each (400 - 20) / 3, so 126 wide.
  // The height is 126 / 2 + 20 = 83. Row 4 is the second cell of the second line, at 126 + 10 and
  // 83 + 10.
  EXPECT_EQ(ui.rect("row-4"), QRect(136, 93, 126, 83));
  // Down moves by a line of three, from 1 to 4, and Right goes on to 5.
  ui.click(Target("row-1").at(0.1, 0.5)).press(Qt::Key_Down).press(Qt::Key_Right);
  EXPECT_EQ(selected(), std::vector{5});
}

// Qt asks the widget that the pointer last moved over for its help, also once a change has taken it
// away and it waits for its deletion; its rows' help must not show then.
TEST(PaintedListHelp, AListTakenAwayUnderThePointerShowsNoHelp) {
  Published<bool> isShown{true};
  Published<std::vector<int>> rows{{1, 2, 3}};
  qlm_test::UiDriver ui;
  const auto describe = [](int row) {
    return ItemInfo{.id = qformat("row-{}", row), .help = qformat("Row {}", row)};
  };
  const auto paint = [](ItemPainter& item, int row) { item.name(item.rect, QString::number(row)); };
  ui.show(when(isShown, [&] { return rowList<int>({.rowHeight = 30}, rows, describe, paint).id("list"); }),
          {300, 200});
  ui.hover("row-2");
  const auto askForHelp = [](QWidget* list) {
    // With rows 30 high, 45 falls in the middle of the second one, whose number is 2.
    const QPoint point(10, 45);
    QHelpEvent ask(QEvent::ToolTip, point, list->mapToGlobal(point));
    QCoreApplication::sendEvent(list, &ask);
  };
  // A QPointer turns null when its widget is destroyed, so the check further down proves that the
  // list still exists.
  const QPointer<QWidget> list = ui.widget("list");
  askForHelp(list);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains("Row 2"));
  QToolTip::hideText();
  // hideText() hides the tip after a short delay, and a tip left over would spoil the last check.
  ASSERT_TRUE(ui.waitUntil([] { return !QToolTip::isVisible(); }));

  isShown = false;
  // Applies the change without running the event loop, so the list is already taken away but its
  // deletion is still to come.
  flushWatches();
  ASSERT_TRUE(list);
  askForHelp(list);
  EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
}  // namespace qlm::ui
