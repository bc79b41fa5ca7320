/*
 * Drives the kit's controls through real clicks, keys and drags in a test window and checks what
 * they report and show. State lives in Published values that the views read, so a test changes a
 * value, or lets a control's callback change it, and then looks at the view. Callbacks that only
 * need to be heard add a word to the fixture's list, and their order there is part of what is
 * checked. The two Motion tests stand apart: they use no fixture and set the motion settings
 * themselves.
 */
#include <gtest/gtest.h>

#include <QTemporaryFile>

#include "app/kit/inspector/colour_picker.h"
#include "app/kit/inspector/inspector.h"
#include "app/kit/kit.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

using qlm_test::Target;
using qlm_test::UiDriver;

// Actions made by note() hold a pointer to the fixture and add their word when they run, not when
// they are made.
struct Controls : testing::Test {
  QStringList heard;
  Action note(const QString& what) {
    return [this, what] { heard << what; };
  }
  // Leaves the list empty, so a second call in one test returns just what was heard since the
  // first.
  QString said() { return std::exchange(heard, {}).join(' '); }
};

// Pressing the button replaces it while its own action is still running. The click on the disabled
// button must not fall through to the pressable around it either, or "outer" would be heard.
TEST_F(Controls, AButtonMayRebuildItselfAndADisabledOneDoesNothing) {
  Published<int> presses;
  UiDriver ui;
  ui.show(pressable(
      column(rebuild([&] {
               // Reading presses() here is what ties the rebuild to it: two clicks take the label
               // from 0 through 1 to 2, each on a newly built button.
               return button(QString::number(presses()), [&] { presses = presses() + 1; }).id("count");
             }),
             button("Off", note("off")).id("off").enabled(false)),
      note("outer")));
  ui.click("count").click("count").click("off");
  EXPECT_EQ(ui.text("count"), "2");
  EXPECT_EQ(said(), "");
}

// A bound colour or segment read again to the same value repaints nothing; a new value repaints it.
TEST_F(Controls, ABindingReadAgainToTheSameValueRepaintsNothing) {
  Published<int> reads;  // Both bindings read it, so each change of it runs them again.
  Published<bool> lit;
  const View swatch = box().size(24, 12).fill([&] {
    reads();
    return lit() ? QColor(Qt::red) : QColor(Qt::blue);
  });
  const View choice = segmented(std::vector<Segment>{{.label = "One"}, {.label = "Two"}},
                                [&] {
                                  reads();
                                  return lit() ? 1 : 0;
                                },
                                [](int) {});
  UiDriver ui;
  ui.show(column(swatch, choice).padding(8), {200, 80});
  // Lets the first paints pass, so that the counters below start from a window at rest.
  ui.settle();
  int swatchPaints = 0;
  int choicePaints = 0;
  onEvent(swatch.get(), [&](const QEvent& event) {
    swatchPaints += event.type() == QEvent::Paint;
    return false;
  });
  onEvent(choice.get(), [&](const QEvent& event) {
    choicePaints += event.type() == QEvent::Paint;
    return false;
  });

  // Both bindings run again, but lit is still false, so they give blue and segment 0 as before.
  reads = 1;
  ui.settle();
  EXPECT_EQ(swatchPaints, 0);
  EXPECT_EQ(choicePaints, 0);

  lit = true;
  ui.settle();
  EXPECT_GE(swatchPaints, 1);
  EXPECT_GE(choicePaints, 1);
  EXPECT_EQ(swatch->looks.normal.fill, QColor(Qt::red));
}

// The caret stands after the "a" of "ac". The first "b" makes "abc", which comes back as "ABC";
// the second must land behind the B to give "ABBC". A caret thrown to the end by the write would
// give "ABCB".
TEST_F(Controls, ABoundFieldKeepsItsCaretAndADraftIsCommittedOnce) {
  Published<QString> live{"ac"}, saved{"old"};
  UiDriver ui;
  ui.show(column(textField(live, [&](const QString& typed) { live = typed.toUpper(); }).id("live"),
                 textField(saved).id("draft").onCommit([&](const QString& typed) { heard << typed; })));
  ui.click("live").press(Qt::Key_Home).press(Qt::Key_Right).type("bb");
  EXPECT_EQ(ui.text("live"), "ABBC");
  EXPECT_TRUE(textHasKeyboard());

  // The bound value changes in the middle of a draft. Typing goes on in the draft, which commits
  // "néw"; since the commit handler does not write to saved, the field then shows "elsewhere".
  ui.fill("draft", "né");
  saved = "elsewhere";
  ui.type("w").press(Qt::Key_Return);
  EXPECT_EQ(ui.text("draft"), "elsewhere");
  EXPECT_FALSE(textHasKeyboard());
  // Escape drops a draft without a commit, while a click into another field commits it, so
  // "dropped" is never heard.
  ui.fill("draft", "dropped").press(Qt::Key_Escape).fill("draft", "blurred").click("live");
  EXPECT_EQ(said(), "néw blurred");
}

// The second field is there as the next candidate for the focus when the first one is removed; it
// must not receive it.
TEST_F(Controls, AFieldThatGoesAwayDoesNotHandTheKeysToAnother) {
  Published<bool> asks{true};
  UiDriver ui;
  ui.show(column(when(asks, [] { return textField("").autofocus(); }), textField("")));
  EXPECT_TRUE(textHasKeyboard());
  asks = false;
  ui.settle();
  EXPECT_FALSE(textHasKeyboard());
}

// Down passes over the disabled A and lands on B. Up from a fresh menu starts at the last item, C,
// and Right enters its submenu, where Return runs D.
TEST_F(Controls, AMenuWorksByKeyboardAndTakesEscapeFirst) {
  UiDriver ui;
  auto* window = ui.show(box());
  presentOverlay(window, column(button("Open").id("open").menu([&] {
                   return MenuItems{{.title = "A", .run = note("a"), .isEnabled = false},
                                    {.title = "B", .run = note("b")},
                                    {.title = "C", .submenu = {{.title = "D", .run = note("d")}}}};
                 })),
                 {.onCancel = note("overlay")});
  ui.click("open");
  EXPECT_TRUE(popupHasKeyboard());
  ui.press(Qt::Key_Down).press(Qt::Key_Return);
  ui.click("open").press(Qt::Key_Up).press(Qt::Key_Right).press(Qt::Key_Return);
  // A second click on the button closes its menu instead of opening it anew.
  ui.click("open").click("open");
  EXPECT_FALSE(ui.exists("open-menu"));
  // The first Escape belongs to the menu, so the overlay's cancel is not heard until the second
  // one.
  ui.click("open").press(Qt::Key_Escape);
  EXPECT_EQ(said(), "b d");
  EXPECT_FALSE(popupHasKeyboard());
  ui.press(Qt::Key_Escape);
  EXPECT_EQ(said(), "overlay");
}

TEST_F(Controls, APopoverFollowsItsStateAndEndsWithItsAnchor) {
  Published<bool> isOpen{true}, hasAnchor{true};
  UiDriver ui;
  ui.show(column(when(hasAnchor,
                      [&] {
                        // The popover does not close itself for good: onClose has to set isOpen to
                        // false, or state and screen would disagree.
                        return text("Anchor").popoverWhile(
                            isOpen, [] { return text("Inside").padding(8); },
                            {.id = "panel", .onClose = [&] { isOpen = false; }});
                      }),
                 spacer(), button("Elsewhere", note("elsewhere")).id("elsewhere")));
  EXPECT_TRUE(ui.exists("panel"));
  // One click does both: it closes the popover and still presses the button it falls on.
  ui.click("elsewhere");
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(said(), "elsewhere");
  isOpen = true;
  EXPECT_TRUE(ui.exists("panel"));
  // isOpen is still true here, so it is the loss of the anchor alone that takes the panel away.
  hasAnchor = false;
  EXPECT_FALSE(ui.exists("panel"));
}

// The click on the button beneath is neither passed on nor taken as an answer: the question is
// still there for Return, which gives "yes". Escape gives "no".
TEST_F(Controls, AQuestionSwallowsStrayClicksAndAnswersToReturnAndEscape) {
  UiDriver ui;
  auto* window = ui.show(column(button("Beneath", note("beneath")).id("beneath")));
  confirm(window, {.title = "Sure?"}, note("yes"), note("no"));
  ui.click("beneath").press(Qt::Key_Return);
  confirm(window, {.title = "Sure?"}, note("yes"), note("no"));
  ui.press(Qt::Key_Escape);
  EXPECT_EQ(said(), "yes no");
  EXPECT_FALSE(ui.exists("confirm-dialog"));
}

TEST_F(Controls, SwitchesAndSegmentsReportWhatWasAskedFor) {
  Published<bool> isOn;
  Published<double> level;
  UiDriver ui;
  ui.show(
      column(toggle(isOn, [&](bool on) { isOn = on; }).id("toggle"),
             slider(level, [&](double value) { level = value; }, {.maximum = 10, .step = 5}).id("slider"),
             segmented<Fit>({{Fit::cover, "Fill", "fill"}, {Fit::contain, "Fit"}}, Fit::cover, [&](Fit fit) {
               // The choice is heard but not stored, and the control was given a fixed Fit::cover.
               // So "fill" stays selected after the click on the other segment.
               heard << QString::number(int(fit));
             }).id("fit")));
  // A click at 0.6 of a range up to 10 is about 6, which the step of 5 turns into 5. The second
  // segment has no id of its own and is found by the control's id and its index, "fit-1".
  ui.click("toggle").click(Target("slider").at(0.6, 0.5)).click("fill").click("fit-1");
  EXPECT_TRUE(ui.isSelected("toggle"));
  EXPECT_EQ(level(), 5);
  EXPECT_EQ(said(), "0 1");
  EXPECT_TRUE(ui.isSelected("fill"));
  EXPECT_EQ(ui.rect("fit-1").right(), ui.rect("fit").right() - 2);
}

TEST_F(Controls, AFormatButtonFollowsItsStateAndKeepsItsLeastWidth) {
  Published<bool> bold;
  UiDriver ui;
  ui.show(row(formatButton({.id = "format-bold", .on = [&] { return bold(); }, .help = "Bold",
                            .action = [&] { bold = !bold(); }},
                           TextRun{.text = "B", .weight = Weight::bold}),
              formatButton({.id = "format-i", .help = "Italic", .action = note("italic")},
                           TextRun{.text = "I", .italic = true})));
  EXPECT_FALSE(ui.isSelected("format-bold"));
  ui.click("format-bold");
  // The action changes nothing but bold; the button's selected look comes from its reading of bold
  // through .on.
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("format-bold"); }));
  ui.click("format-i");
  EXPECT_EQ(said(), "italic");
  EXPECT_EQ(ui.widget("format-i")->toolTip(), "Italic");
  // A face of one narrow letter, with the padding on both sides.
  EXPECT_GE(ui.rect("format-i").width(), 30);
}

// The source is also a button, yet "pressed" is not heard, so a drag does not count as a press.
TEST_F(Controls, ADragCarriesItsValueAndFilesArriveFromOutside) {
  UiDriver ui;
  ui.show(
      row(button("Source", note("pressed")).id("source").dragSource([] { return std::any(7); }),
          box().size(200).id("target").dropTarget(
              {.accepts = [](const DragPayload& payload,
                             QPoint) { return payload.as<int>() || payload.files.size() == 1; },
               .drop = [&](const DragPayload& payload,
                           QPoint) { heard << (payload.as<int>() ? "seven" : payload.files.front()); }})));
  ui.drag("source", "target");
  // Escape ends this drag before the release, so "seven" is heard once, from the drag above.
  ui.mouseDown("source").hover("target").press(Qt::Key_Escape).mouseUp();
  EXPECT_TRUE(ui.dropFiles("target", {"/a.png"}));
  // Two files fail the size() == 1 test in accepts, so the drop is refused and front() is not
  // reached.
  EXPECT_FALSE(ui.dropFiles("target", {"/a.png", "/b.png"}));
  EXPECT_EQ(said(), "seven /a.png");
}

TEST_F(Controls, TheFileChooserAnswersLater) {
  QTemporaryFile file;
  // A QTemporaryFile has no name until it has been opened.
  ASSERT_TRUE(file.open());
  UiDriver ui;
  chooseFile(ui.show(box()), {.title = "Open"}, [&](const QString& path) { heard << path; });
  ui.chooseFile(file.fileName());
  EXPECT_EQ(said(), file.fileName());
}

TEST_F(Controls, ANumberIsScrubbedTypedAndStepped) {
  NumberFieldModel model({.label = "Size"}, 10, true, {});
  UiDriver ui;
  ui.show(column(numberField(model, "size")));
  // Dragging the label 20 pixels to the right raises the value from 10 to 20.
  ui.dragBy("size-label", {20, 0});
  EXPECT_EQ(ui.text("size-value"), "20");
  // Shift makes the arrow's step 10, counted from the text just typed: 12 becomes 22. Words that
  // are no number are then given up for the stored 22.
  ui.fill("size-value", "12").press(Qt::ShiftModifier | Qt::Key_Up);
  EXPECT_EQ(model.stored(), 22);
  ui.type("oops").press(Qt::Key_Return);
  EXPECT_EQ(ui.text("size-value"), "22");
}

TEST_F(Controls, TheLiveColourPickerGroupsOneDragIntoOneGesture) {
  std::set<QUuid> gestures;
  UiDriver ui;
  ui.show(column(liveColourPicker({}, [&](const QString& hex, const QUuid& gesture) {
    heard << hex;
    gestures.insert(gesture);
  })));
  EXPECT_EQ(ui.text("show-colour-picker-hex"), "#528FCC");
  // Downwards is darker, and 200 pixels reach black. The drag may report many colours on its way,
  // so just the last is compared.
  ui.dragBy("show-colour-picker-square", {0, 200});
  EXPECT_EQ(heard.back(), "#000000FF");
  // Spaces are dropped, letters raised, and the typed alpha of 80 gives way to FF. The entry is a
  // gesture of its own, which with the drag makes two.
  ui.fill("show-colour-picker-hex", " #ff880080 ").press(Qt::Key_Return);
  EXPECT_EQ(heard.back(), "#FF8800FF");
  EXPECT_EQ(gestures.size(), 2U);
}

TEST(Motion, AValueGlidesUnlessTheKeyboardDrives) {
  UiDriver ui;
  Animated value;
  overrideMotion(MotionSettings{});
  value.to(1);
  // Read straight after the change, the value must still be on its way.
  EXPECT_LT(value(), 1);
  EXPECT_TRUE(ui.waitUntil([&] { return value() == 1; }));

  QPointF pointer;
  MotionInput input([&] { return pointer; });
  input.record(QEvent::KeyPress);
  // Two pixels of travel since the key press still count as the keyboard's, so the value jumps to
  // 2 at once. At 2.5 pixels the pointer takes over.
  pointer = {2, 0};
  overrideMotion(MotionSettings{.trigger = input.trigger()});
  value.to(2);
  EXPECT_EQ(value(), 2);
  pointer = {2.5, 0};
  EXPECT_EQ(input.trigger(), MotionTrigger::pointer);
}

TEST(Motion, ViewsMayGoAwayInTheMiddleOfTheirAnimations) {
  Published<bool> isShown{true};
  UiDriver ui;
  // Slowed down, the animations are still running when the views are removed and brought back
  // below.
  overrideMotion(MotionSettings{.speed = MotionSettings::slowFactor});
  ui.show(column(when(isShown, [] {
                   return column(searchBox("", {}).id("search"),
                                 button("Menu").id("menu").menu([] { return MenuItems{{"One"}}; }));
                 }).transition(MotionTransition::rise)));
  // Closing and reopening the menu starts one animation before the last has ended; removing the
  // view must then take the open menu with it.
  ui.click("search").click("menu").press(Qt::Key_Escape).click("menu");
  isShown = false;
  EXPECT_FALSE(ui.exists("menu-menu"));
  isShown = true;
  ui.click("search").click("menu");
}

}  // namespace
}  // namespace qlm::ui
