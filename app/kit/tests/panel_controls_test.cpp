// The side panels' small controls: what a panel field hands over and when, and how segments are
// named and picked.
#include <gtest/gtest.h>

#include "app/kit/controls/panel_controls.h"
#include "app/kit/kit.h"
#include "tests/support/ui/driver.h"

namespace qlm::ui {
namespace {

using qlm_test::UiDriver;

// A field over a model that starts at "Ada". Each commit is logged and, unless refused, written
// back to the value the field shows, so a test can compare what was handed over with what is
// displayed.
struct PanelField : testing::Test {
  Published<QString> value{"Ada"};
  QStringList commits;
  // A model that takes whatever is committed, unless told to refuse it.
  bool refuses = false;
  // Declared last and so destroyed first, while the value and the log that the field's callback
  // writes to still exist.
  UiDriver ui;

  View field() {
    return panelField(value, "Name", [this](const QString& typed) {
             commits << typed;
             if (!refuses) value = typed;
           })
        .id("name");
  }
};

TEST_F(PanelField, CommitsOnceOnReturnAndNothingMoreOnLeaving) {
  ui.show(column(field(), button("Elsewhere").id("elsewhere")));
  ui.click("name").press(Qt::Key_Return);
  EXPECT_TRUE(commits.isEmpty()) << "an unchanged text commits nothing";

  ui.fill("name", "Grace").press(Qt::Key_Return);
  EXPECT_EQ(commits, QStringList{"Grace"});
  EXPECT_EQ(ui.text("name"), "Grace");
  // Leaving is a second chance to commit, and settling lets a late one arrive before the log is
  // checked again.
  ui.click("elsewhere");
  ui.settle();
  EXPECT_EQ(commits, QStringList{"Grace"});
}

TEST_F(PanelField, KeepsTypingThroughANewValueAndCommitsItOnLeaving) {
  ui.show(column(field(), textField(QString()).id("other")));
  ui.fill("name", "Grace");
  // Set directly, past the callback, so "Hope" never enters the log and the one entry expected
  // below is the typed text.
  value = "Hope";
  ui.settle();
  EXPECT_EQ(ui.text("name"), "Grace");
  ui.click("other");
  EXPECT_EQ(commits, QStringList{"Grace"});
  EXPECT_EQ(ui.text("name"), "Grace");
}

TEST_F(PanelField, ARefusedCommitPutsTheModelsValueBackWhileTheFieldKeepsTheKeyboard) {
  // The value stays "Ada" throughout, so the field has to drop "Nobody" without any new value
  // arriving to prompt it.
  refuses = true;
  ui.show(field());
  ui.fill("name", "Nobody").press(Qt::Key_Return);
  EXPECT_EQ(commits, QStringList{"Nobody"});
  EXPECT_EQ(ui.text("name"), "Ada");
  EXPECT_TRUE(ui.hasKeyboard("name"));
}

TEST_F(PanelField, AChangedTextIsCommittedWhenTheFieldGoesAway) {
  State<bool> shown(true);
  // The lambda's copy of the state follows the set(false) made below on the local one.
  ui.show(column(when([shown] { return shown(); }, [this] { return field(); }),
                 textField(QString()).id("other")));
  ui.fill("name", "Grace");
  shown.set(false);
  EXPECT_TRUE(ui.waitForGone("name"));
  // Waited for, since the commit may come after the field has already gone.
  EXPECT_TRUE(ui.waitUntil([&] { return commits == QStringList{"Grace"}; })) << commits.join(",").toStdString();
}

TEST(PanelSegments, NamesEachSegmentByItsStemAndPicksItsId) {
  UiDriver ui;
  Published<QString> picked{"contain"};
  const ShowBlockChoices fits{{"cover", "Fill"}, {"contain", "Fit"}, {"stretch", "Stretch"}};
  // The first group writes its pick back and uses the default stem; the second has a fixed value
  // and its own stem, which keeps the two sets of ids apart.
  ui.show(column(panelSegments(fits, picked, [&](const QString& id) { picked = id; }),
                 panelSegments(fits, QString("CONTAIN"), [](const QString&) {}, "show-element-fit")));
  EXPECT_TRUE(ui.isSelected("show-segment-contain"));
  ui.click("show-segment-stretch");
  EXPECT_EQ(picked(), "stretch");
  EXPECT_TRUE(ui.isSelected("show-segment-stretch"));
  EXPECT_FALSE(ui.isSelected("show-segment-contain"));
  // Ids compare exactly: another case selects nothing.
  for (const char* id : {"cover", "contain", "stretch"}) {
    EXPECT_TRUE(ui.exists(QString("show-element-fit-") + id));
    EXPECT_FALSE(ui.isSelected(QString("show-element-fit-") + id)) << id;
  }
}

TEST(PanelRow, LeavesOutAnEmptyCaptionAndIsAtLeastARowTall) {
  UiDriver ui;
  ui.show(column(panelRow("", text("Alone").id("alone")).id("bare"),
                 panelRow("Fill", text("Red").id("red")).id("captioned")));
  EXPECT_EQ(ui.text("bare"), "Alone");
  EXPECT_GE(ui.rect("bare").height(), 24);
  // Centred in whole pixels: a 17 pixel text in a 24 pixel row starts 3 below the row's top.
  EXPECT_EQ(ui.rect("alone").top(), ui.rect("bare").top() + (ui.rect("bare").height() - ui.rect("alone").height()) / 2);
  EXPECT_EQ(ui.text("captioned"), "Fill, Red");
}

}  // namespace
}  // namespace qlm::ui
