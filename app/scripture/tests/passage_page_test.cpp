/*
 * Edits a passage on its page in the running app and checks its slides, its filmstrip and its
 * title. The fixture starts from four verses, which make four slides, one verse to a slide.
 */
#include "app/shell/selection/selection_follower.h"
#include "models/live/live_model.h"
#include "models/scripture/passage/passage_list_model.h"
#include "tests/support/app/app_test.h"
#include "tests/support/engine/sample_library.h"

namespace qlm {
namespace {

class PassagePage : public qlm_test::AppTest {
 protected:
  void SetUp() override {
    qlm_test::install_bibles(engine);
    launch();
    const auto passage = app().models.passageList->create("Ps 46:1-3, 10");
    app().panes.selection->openInPrepare({PlaylistMember::Kind::passage, passage.value()});
    ASSERT_TRUE(ui.waitForText("passage-editor-count", "4 SLIDES"));
  }

  // Whether the middle of a thumbnail shows light words, leaving out its number in the corner.
  [[nodiscard]] bool showsWords(const QString& thumbnail) {
    return ui.waitUntil([&] {
      const QRect place = ui.rect(thumbnail);
      // A fifth comes off each side, so a thumbnail of 200 by 100 is read in its middle 120 by 60.
      // One pixel with a grey above 160 is enough.
      const QRect middle =
          place - QMargins(place.width() / 5, place.height() / 5, place.width() / 5, place.height() / 5);
      const QImage seen = ui.widget(thumbnail)->window()->grab(middle).toImage();
      for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
          if (qGray(seen.pixel(x, y)) > 160) return true;
        }
      }
      return false;
    });
  }
};

TEST_F(PassagePage, SlidesAreJoinedByKeySplitByMenuAndUndone) {
  // Down moves from slide 0 to slide 1, and the join then brings verses 2 and 3 together there.
  ui.click("passage-editor-slide-0").press(Qt::Key_Down).press(Qt::ShiftModifier | Qt::Key_Return);
  EXPECT_TRUE(ui.waitForText("passage-editor-count", "3 SLIDES"));
  EXPECT_TRUE(ui.isSelected("passage-editor-slide-1"));
  // The title slide and the three of the words.
  EXPECT_TRUE(ui.waitForGone("film-slide-4"));
  EXPECT_TRUE(ui.waitForGone("film-slide-4"));
  // The title slide is number 0 in the film, so number 2 is the joined slide.
  EXPECT_TRUE(showsWords("film-slide-2"));
  ui.screenshot("passage");

  ui.rightClick("passage-editor-slide-1");
  // The next slide holds verse 10, which does not follow on verse 3, so no join is offered.
  EXPECT_FALSE(ui.exists(qlm_test::labelled("Join with the next slide")));
  ui.click(qlm_test::labelled("Start a new slide at verse 3"));
  EXPECT_TRUE(ui.waitForText("passage-editor-count", "4 SLIDES"));
  ui.press(Qt::ControlModifier | Qt::Key_Z);
  EXPECT_TRUE(ui.waitForText("passage-editor-count", "3 SLIDES"));
}

TEST_F(PassagePage, TheTitleAndTheChipChangeTheWords) {
  ui.fill("passage-editor-title", "jn 11:35");
  EXPECT_TRUE(ui.waitForText("passage-editor-count", "1 SLIDE"));
  // The bad text stays in the field while it is being typed.
  ui.type(" x");
  EXPECT_EQ(ui.text("passage-editor-title"), "jn 11:35 x");
  ui.screenshot("passage-bad-title");
  ui.press(Qt::Key_Return);
  // Return drops the unreadable text and puts back the last good reference, written out in full.
  EXPECT_TRUE(ui.waitForText("passage-editor-title", "John 11:35"));

  ui.click("passage-editor-translation").click("page-choice-web");
  EXPECT_EQ(ui.value("passage-editor-translation"), "World English Bible");
}

}  // namespace
}  // namespace qlm
