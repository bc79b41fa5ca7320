// The translations window's list: each row's states, texts and identifiers, its clicks, its menu, the
// removal question and the tint of a translation just added, on a scripted engine.
#include <gtest/gtest.h>

#include "app/scripture/translations/manage_translations_view.h"
#include "models/scripture/packs/translation_packs_model.h"
#include "platform/watch.h"
#include "tests/support/models/scripted_packs_core.h"
#include "tests/support/ui/driver.h"

namespace qlm_test {
namespace {

using qlm::TranslationPacksModel;
using Pack = pb::TranslationPack;
using Shelved = pb::ListTranslationsResponse::TranslationInfo;

constexpr QSize windowSize{760, 760};

// Answers the entry inside the core's status, so that a caller can go on to set its version,
// progress, terms or detail. The 4,200,000 bytes are what a row shows as "4.2 MB".
Pack& addPack(ScriptedCore& core, const std::string& code, const std::string& name, Pack::State state) {
  Pack& pack = *core.status.add_packs();
  pack.set_code(code);
  pack.set_name(name);
  pack.set_size_bytes(4'200'000);
  pack.set_state(state);
  return pack;
}

// Puts a translation among those already on this computer. Its 3,100,000 bytes differ from a
// pack's size on purpose of the checks: "3.1 MB" in a row can have come only from the shelf.
Shelved& shelve(ScriptedCore& core, const std::string& code, const std::string& name, Shelved::Origin origin) {
  Shelved& entry = core.shelf.emplace_back();
  entry.set_code(code);
  entry.set_name(name);
  entry.set_size_bytes(3'100'000);
  entry.set_origin(origin);
  return entry;
}

// Two Bibles that came with the program, one added and on screen, one added with an update, and
// packs ready to add in each state a row can be in.
void stock(ScriptedCore& core) {
  // A current catalogue with rows to add is the one case in which the page hides its catalogue
  // text.
  core.status.set_catalogue(pb::TranslationPacksStatus::CATALOGUE_CURRENT);
  shelve(core, "kjv", "King James Version", Shelved::ORIGIN_BUNDLED);
  shelve(core, "web", "World English Bible", Shelved::ORIGIN_BUNDLED);
  shelve(core, "leb", "Lexham English Bible", Shelved::ORIGIN_ADDED).mutable_terms()->set_credit_required(true);
  // An added translation is stocked twice under one code: on the shelf, and as a pack whose state
  // says whether an update waits.
  addPack(core, "leb", "Lexham English Bible", Pack::STATE_INSTALLED).set_installed_version("1");
  shelve(core, "ylt", "Young's Literal Translation", Shelved::ORIGIN_ADDED);
  addPack(core, "ylt", "Young's Literal Translation", Pack::STATE_UPDATE_AVAILABLE).set_installed_version("1");
  addPack(core, "asv", "American Standard Version", Pack::STATE_AVAILABLE).mutable_terms()->set_canon("deuterocanon");
  addPack(core, "dra", "Douay-Rheims", Pack::STATE_DOWNLOADING).set_progress(0.42F);
  Pack& failed = addPack(core, "bad", "A Pack That Failed", Pack::STATE_FAILED);
  // Long enough to wrap in the name column, which the row height check in the first test depends
  // on.
  failed.set_detail(
      "The download did not match the checksum in the translation list, so nothing from it was kept. The host may be "
      "serving a damaged or changed file; try again later, or ask its publisher.");
  addPack(core, "gone", "A Withdrawn Pack", Pack::STATE_REVOKED);
}

// Declaration order matters: the model is built on the core, and the view shown through the driver
// holds the model by reference. Destruction runs backwards, so the driver goes first and the core
// last.
class TranslationsList : public testing::Test {
 protected:
  void SetUp() override {
    stock(core);
    packs.start();
    packs.setCurrentDefault("kjv");
    packs.onScreen = QString("leb");
    packs.open();
    ui.show(qlm::manageTranslationsView(packs), windowSize);
    // The failed pack's row stands for the whole list having arrived. A fatal failure here keeps
    // the test body from running on an empty window.
    ASSERT_TRUE(ui.waitFor("manage-translations-available-bad"));
  }

  ScriptedCore core;
  TranslationPacksModel packs{core};
  UiDriver ui;
};

// Reads the parts that the row painter publishes under identifiers made of a prefix and the
// translation's code. A piece that a row does not show must publish no part, so absence is checked
// as well as text.
TEST_F(TranslationsList, EachRowShowsItsStateInItsOwnWords) {
  ui.screenshot("translations-list-states");
  // Included, default, on screen, credit and canon notes, an update, a download and a failure.
  EXPECT_TRUE(ui.exists("manage-translations-included-kjv"));
  // The tag follows the default set in SetUp, so of the two included translations just this one
  // carries it.
  EXPECT_TRUE(ui.exists("manage-translations-default-kjv"));
  EXPECT_FALSE(ui.exists("manage-translations-default-web"));
  EXPECT_TRUE(ui.exists("manage-translations-included-web"));
  EXPECT_EQ(ui.text("manage-translations-on-screen"), "On screen now");
  EXPECT_EQ(ui.text("manage-translations-credit-leb"), "Shows a credit line on screen");
  EXPECT_EQ(ui.text("manage-translations-canon-asv"), "Includes deuterocanon");
  EXPECT_EQ(ui.text("manage-translations-action-ylt"), "Update");
  EXPECT_EQ(ui.text("manage-translations-action-asv"), "Add");
  EXPECT_EQ(ui.text("manage-translations-size-asv"), "4.2 MB");
  EXPECT_EQ(ui.text("manage-translations-size-kjv"), "3.1 MB");
  EXPECT_EQ(ui.text("manage-translations-progress-dra"), "42%");
  EXPECT_TRUE(ui.exists("manage-translations-cancel-dra"));
  EXPECT_FALSE(ui.exists("manage-translations-state-dra")) << "the bar says how far it is";
  EXPECT_EQ(ui.text("manage-translations-state-bad"), "Did not install");
  // The detail's own part has no identifier, so it is looked for in the row's spoken label, which
  // includes it.
  EXPECT_TRUE(ui.text("manage-translations-available-bad").contains("ask its publisher"));
  EXPECT_EQ(ui.text("manage-translations-state-gone"), "Withdrawn by its publisher");
  EXPECT_FALSE(ui.exists("manage-translations-action-gone"));

  // The failure's detail wraps, so its row is taller than one line's, and the rows stay apart.
  const QRect failed = ui.rect("manage-translations-available-bad");
  const QRect added = ui.rect("manage-translations-available-asv");
  EXPECT_GT(failed.height(), added.height() + 20);
  const QRect withdrawn = ui.rect("manage-translations-available-gone");
  // QRect's bottom() is the last pixel inside, one less than top plus height. With a bottom of 99
  // and a next top of 106 the gap is 106 - 99 - 1 = 6, the list's spacing.
  EXPECT_EQ(withdrawn.top() - failed.bottom() - 1, 6);
  EXPECT_EQ(failed.width(), added.width());
}

// Follows a click to the three places it can land: the row, a button within the row, and the
// question that covers the row.
TEST_F(TranslationsList, AClickOnARowOpensItsSheetButNotWhileItsRemovalIsAsked) {
  ui.click("manage-translations-available-asv");
  EXPECT_TRUE(packs.page->isPack("asv"));
  ASSERT_TRUE(ui.waitFor("translation-pack-asv"));
  // This identifier belongs to the sheet's Done button, which goes back to the list.
  ui.click("translation-pack-cancel");
  ASSERT_TRUE(ui.waitFor("manage-translations-installed-ylt"));

  ui.click("manage-translations-action-ylt");
  EXPECT_EQ(packs.page->kind, qlm::TranslationsPage::Kind::list) << "the Update button takes its own click";
  EXPECT_EQ(core.count(pb::Request::kInstallTranslationPack), 1);

  // Only a translation that is not on screen can be asked about.
  packs.askRemove("leb");
  // Lets pending work finish first, so that a missing question means it was refused and not that
  // it was still to be painted.
  ui.settle();
  EXPECT_FALSE(ui.exists("manage-translations-confirm-leb"));
  packs.onScreen = std::nullopt;
  packs.askRemove("leb");
  ASSERT_TRUE(ui.waitFor("manage-translations-confirm-leb"));
  ui.screenshot("translations-list-remove-question");
  // The label joins the question, its consequence and the two button titles with ", ", hence the
  // comma right after the question mark and the full stop.
  EXPECT_EQ(ui.text("manage-translations-confirm-leb"),
            "Remove LEB?, Playlist items that use it show nothing until it is added again., Keep, Remove");
  EXPECT_FALSE(ui.exists("manage-translations-action-leb")) << "the question covers the row's own controls";
  // The question takes the row's exact place, so asking must not move or resize anything in the
  // list.
  EXPECT_EQ(ui.rect("manage-translations-confirm-leb"), ui.rect("manage-translations-installed-leb"));
  // A fifth of the way along falls on the question's words, clear of Keep and Remove at the
  // trailing edge. Such a click must not open the sheet beneath.
  ui.click(Target("manage-translations-confirm-leb").at(0.2, 0.5));
  EXPECT_EQ(packs.page->kind, qlm::TranslationsPage::Kind::list);
  ui.click("manage-translations-keep-leb");
  ASSERT_TRUE(ui.waitForGone("manage-translations-confirm-leb"));
  EXPECT_TRUE(ui.exists("manage-translations-action-leb"));
  EXPECT_EQ(core.count(pb::Request::kRemoveTranslationPack), 0);
}

// Separates an entry that is left out from one that is shown but disabled: an included translation
// has no Remove at all, while the one on screen has a Remove that cannot be chosen.
TEST_F(TranslationsList, TheRowMenuMakesDefaultOpensDetailsAndAsksBeforeRemoving) {
  // An included translation offers no Remove; the default one cannot be made default again.
  ui.click("manage-translations-action-kjv");
  ASSERT_TRUE(ui.waitFor("manage-translations-details"));
  EXPECT_FALSE(ui.isEnabled("manage-translations-make-default"));
  EXPECT_FALSE(ui.exists("manage-translations-remove"));
  ui.press(Qt::Key_Escape);
  ASSERT_TRUE(ui.waitForGone("manage-translations-details"));

  // The one on screen cannot be removed.
  ui.click("manage-translations-action-leb");
  ASSERT_TRUE(ui.waitFor("manage-translations-remove"));
  EXPECT_FALSE(ui.isEnabled("manage-translations-remove"));
  ui.click("manage-translations-make-default");
  EXPECT_TRUE(ui.waitUntil([&] { return !ui.exists("manage-translations-make-default"); }));

  packs.onScreen = std::nullopt;
  // With nothing on screen the same menu entry becomes usable, and choosing it leads to the
  // question instead of a request.
  ui.click("manage-translations-action-leb").click("manage-translations-remove");
  ASSERT_TRUE(ui.waitFor("manage-translations-confirm-leb"));
  EXPECT_EQ(core.count(pb::Request::kRemoveTranslationPack), 0) << "the menu only asks";
  ui.click("manage-translations-confirm-remove-leb");
  EXPECT_TRUE(ui.waitUntil([&] { return core.count(pb::Request::kRemoveTranslationPack) == 1; }));

  // This translation has no pack in the status, only a place on the shelf, and Details must still
  // lead to its page.
  ui.click("manage-translations-action-web").click("manage-translations-details");
  EXPECT_TRUE(packs.page->isPack("web"));
}

// Covers what changes while the window stays open: progress, cancelling, and a tint that has to
// end without further input.
TEST_F(TranslationsList, ADownloadCountsUpAndCancelsAndAnAddedOneIsTintedForAMoment) {
  // Index 3 counts the addPack calls in stock: leb, ylt, asv, dra. The assertion below stops the
  // test if that order changes.
  Pack& moving = core.status.mutable_packs()->at(3);
  ASSERT_EQ(moving.code(), "dra");
  moving.set_progress(0.5F);
  // The status was edited in place, which tells nobody; the announcement is what makes the change
  // known.
  core.announce();
  EXPECT_TRUE(ui.waitForText("manage-translations-progress-dra", "50%"));
  ui.click("manage-translations-cancel-dra");
  EXPECT_EQ(core.count(pb::Request::kCancelTranslationPack), 1);

  packs.fresh = QSet<QString>{"ylt"};
  moving.set_state(Pack::STATE_AVAILABLE);
  core.announce();
  EXPECT_TRUE(ui.waitForText("manage-translations-action-dra", "Add"));
  ui.screenshot("translations-list-fresh");
  // Nothing in the test empties the set. That is left to the timer the list starts for a fresh
  // row, which asks the model to settle it.
  EXPECT_TRUE(ui.waitUntil([&] { return packs.fresh->empty(); })) << "the tint settles by itself";
}

// The keyboard reaches each row: the arrows move between them and Return presses the row's Add or
// opens its menu.
TEST_F(TranslationsList, TheKeyboardMovesBetweenRowsAndReturnActsOnTheRow) {
  ui.widget("manage-translations-available-asv")->setFocus();
  // No row is marked yet, so the first Down marks the first row of this list.
  ui.press(Qt::Key_Down);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("manage-translations-available-asv"); }));
  ui.press(Qt::Key_Return);
  // Return on a row ready to add installs it directly, without opening its sheet, so the page
  // stays the list.
  EXPECT_EQ(core.count(pb::Request::kInstallTranslationPack), 1);
  EXPECT_EQ(packs.page->kind, qlm::TranslationsPage::Kind::list);

  ui.widget("manage-translations-installed-kjv")->setFocus();
  // One press marks the first row and the second moves to the next. Each list keeps its own mark,
  // so the one left in the available list plays no part.
  ui.press(Qt::Key_Down).press(Qt::Key_Down);
  EXPECT_TRUE(ui.waitUntil([&] { return ui.isSelected("manage-translations-installed-web"); }));
  EXPECT_FALSE(ui.isSelected("manage-translations-installed-kjv"));
  ui.press(Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor("manage-translations-details"));
  ui.click("manage-translations-details");
  EXPECT_TRUE(packs.page->isPack("web"));
}

}  // namespace
}  // namespace qlm_test
