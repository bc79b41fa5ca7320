/*
 * Checks the rows that the deck makes from a show picker as shows are opened, untitled ones
 * unfolded and a query typed, by comparing the whole list as one line of text.
 */
#include "models/show/shows_deck_model.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/models/model_test.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using namespace qlm_test;

class ShowsDeckTest : public ModelTest {
 protected:
  ShowsDeckTest() {
    // Sorting by title keeps the expected order independent of when the shows were made.
    picker.setSort(pb::ListShowsRequest::SHOW_SORT_TITLE);
    picker.start();
  }

  // A slide's title gets a dash in front, and a fold shows its count of untitled shows in
  // brackets.
  QString listing() const {
    QStringList rows;
    for (const ShowsDeckRow& row : deck.rows()) {
      switch (row.kind) {
        case ShowsDeckRow::Kind::show: rows << row.show.cardTitle(); break;
        case ShowsDeckRow::Kind::slide: rows << "-" + row.slide.title(); break;
        case ShowsDeckRow::Kind::fold: rows << QString("[%1]").arg(row.untitledCount); break;
      }
    }
    return rows.join(", ");
  }

  ShowPickerModel picker{core};
  ShowsDeckModel deck{picker};
};

TEST_F(ShowsDeckTest, FoldsFiltersAndOpensShows) {
  EXPECT_EQ(deck.emptyNotice(), "No shows in the library");
  add_show(engine, "Élan\n party", {" Welcome\nall ", "Bye"});
  ASSERT_TRUE(picker.createBlankShow());
  EXPECT_EQ(listing(), "Élan party, [1]");

  QStringList previewed;
  deck.onPickSlide = [&](const ShowSummary&, const ShowSlideRow& slide) { previewed << slide.text; };
  deck.pick(deck.rows->front());
  deck.pick(deck.rows->front());
  deck.toggleUntitled();
  EXPECT_EQ(listing(), "Élan party, -Welcome, -Bye, [1], Untitled show");
  // Two picks of the show leave it open but preview its first slide just once.
  EXPECT_EQ(previewed, QStringList{"Welcome\nall"});

  deck.pick(deck.rows->back());
  // Opening the second show closes the first, whose slides leave the list.
  EXPECT_EQ(listing(), "Élan party, [1], Untitled show, -Slide 1");
  // The match ignores the leading space, the case and the accent.
  deck.query = " ELAN";
  EXPECT_EQ(listing(), "Élan party");
  EXPECT_FALSE(deck.selectedRow());
  deck.query = "untitled";
  EXPECT_EQ(listing(), "Untitled show");
  deck.query = " x ";
  EXPECT_EQ(deck.emptyNotice(), "No show matches “x”.");
}

}  // namespace
}  // namespace qlm
