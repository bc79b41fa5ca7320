/*
 * Checks the wording of translation packs and the model behind their list, sheets and credits. The
 * text tests call pure functions with edge values. The model tests share a fixture in which a
 * scripted core holds the pack status and the shelf: a test edits that state, calls announce() or
 * a model method, and then reads the model's rows, its notice and the core's request counts. An
 * edit to the core's state is not a message in itself, so the announcement or call that follows it
 * is part of each scenario.
 */
#include <gmock/gmock.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "models/scripture/packs/translation_packs_model.h"
#include "models/scripture/packs/translation_packs_text.h"
#include "platform/strings.h"
#include "tests/support/models/scripted_packs_core.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

namespace T = TranslationPacksText;
using Pack = pb::TranslationPack;
using Status = pb::TranslationPacksStatus;
using qlm_test::ScriptedCore;

// Under a German default locale a number formatted by locale would read "4,2 MB". The cases also
// fix the unit borders: 499 bytes still read 1 KB, 999'500 would round to 1000 KB and so become
// 1.0 MB, while 999'999'999 stays at 1000.0 MB because GB starts at exactly 1'000'000'000.
TEST(TranslationPacksText, SizesAreDecimalWithAPointWhateverTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German));
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, ""},           {499, "1 KB"},        {500, "1 KB"},         {1'499, "1 KB"},
      {1'500, "2 KB"},   {999'499, "999 KB"},  {999'500, "1.0 MB"},   {1'000'000, "1.0 MB"},
      {4'200'000, "4.2 MB"}, {999'999'999, "1000.0 MB"}, {1'000'000'000, "1.0 GB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(T::size(bytes), text) << bytes;
  // The default locale belongs to the whole process, so German would otherwise stay in force for
  // later tests in this binary.
  QLocale::setDefault(QLocale::c());
  // A size of zero has empty text, and the title and the summary then drop the separator along
  // with the size.
  EXPECT_EQ(T::addTitleFor(T::size(0)), "Add");
  EXPECT_EQ(T::addTitleFor("4.2 MB"), "Add, 4.2 MB");
  EXPECT_EQ(T::sectionSummary(0, 0), "On this computer · 0");
  EXPECT_EQ(T::sectionSummary(3, 4'200'000), "On this computer · 3 · 4.2 MB");
}

TEST(TranslationPacksText, PercentsAndStates) {
  // Halves round to the even neighbour: 0.125 is 12.5 and gives 12, 0.375 is 37.5 and gives 38.
  // Both fractions are exact in binary, so they are true ties. NaN and negative values give 0, and
  // values above 1 give 100.
  const std::pair<float, int> cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0},
                                         {-std::numeric_limits<float>::infinity(), 0},
                                         {-0.2F, 0}, {0.125F, 12}, {0.375F, 38}, {0.5F, 50}, {2.0F, 100}};
  for (const auto& [progress, percent] : cases) EXPECT_EQ(T::percent(progress), percent) << progress;
  EXPECT_EQ(T::state(Pack::STATE_DOWNLOADING, 0), "Downloading · 0%");
  EXPECT_EQ(T::state(Pack::STATE_DOWNLOADING, 1.7F), "Downloading · 100%");
  // A number outside the known states still gets words.
  EXPECT_EQ(T::state(static_cast<Pack::State>(42), 0), "Status not known");

  Pack pack;
  pack.set_state(Pack::STATE_FAILED);
  // A detail of nothing but whitespace counts as none. Real text is trimmed, and it disappears
  // again once the state is INSTALLED, although the field is still set.
  pack.set_detail(" \n");
  EXPECT_EQ(T::detail(pack), std::nullopt);
  pack.set_detail(" The download ended early.\n");
  EXPECT_EQ(T::detail(pack), "The download ended early.");
  pack.set_state(Pack::STATE_INSTALLED);
  EXPECT_EQ(T::detail(pack), std::nullopt);

  Status status;
  // A cached catalogue keeps its detail to itself; the same text shows once the catalogue is
  // refused.
  status.set_catalogue(Status::CATALOGUE_CACHED);
  status.set_detail("offline");
  EXPECT_EQ(T::catalogueDetail(status), std::nullopt);
  status.set_catalogue(Status::CATALOGUE_REFUSED);
  EXPECT_EQ(T::catalogueDetail(status), "offline");
}

TEST(TranslationPacksText, PublisherFieldsBecomeWordsAndOnlySafeLinks) {
  // The publisher's canon is matched after trimming and without regard to case, and a canon such
  // as "nt" yields no note.
  EXPECT_EQ(T::canonNote(" Deuterocanon\n"), "Includes deuterocanon");
  EXPECT_EQ(T::canonNote("nt"), std::nullopt);
  EXPECT_EQ(T::printCapAsk(1), "At most 1 verse goes into any one handout or PDF.");
  // Zero takes the plural, in the noun and in the verb.
  EXPECT_EQ(T::printCapAsk(0), "At most 0 verses go into any one handout or PDF.");
  // A blank publisher or an empty size drops out together with its separator.
  EXPECT_EQ(T::sheetSubtitle("leb", "4.2 MB", "  "), "LEB · 4.2 MB");
  EXPECT_EQ(T::sheetSubtitle("leb", "", " Lexham "), "LEB · from Lexham");

  EXPECT_EQ(T::host("https://www.example.org/bibles/leb"), "example.org");
  EXPECT_EQ(T::host("www.example.org/leb"), "example.org/leb");
  EXPECT_EQ(T::host("WWW.example.org"), "WWW.example.org");
  EXPECT_EQ(T::host("   "), std::nullopt);
  EXPECT_EQ(T::sourceNote("   "), std::nullopt);
  EXPECT_EQ(T::sourceNote("https://example.org"), "Comes from example.org and is checked as it downloads.");

  // Plain http, a missing scheme and other schemes all give no link. Https is accepted after
  // trimming and in either case, and the resulting URL has its scheme in lower case.
  EXPECT_EQ(T::link("http://example.org/terms"), std::nullopt);
  EXPECT_EQ(T::link("example.org/terms"), std::nullopt);
  EXPECT_EQ(T::link("javascript:alert(1)"), std::nullopt);
  EXPECT_EQ(T::link("file:///etc/passwd"), std::nullopt);
  EXPECT_EQ(T::link("  HTTPS://example.org/terms "), QUrl("https://example.org/terms"));

  EXPECT_EQ(T::removeQuestion("leb"), "Remove LEB?");
  EXPECT_EQ(T::currentlyNote("leb"), "Currently LEB.");
  EXPECT_EQ(T::creditsText({}), "");
  // Each credit is a line of name and code, followed by its wording if it has one; a blank line
  // parts the credits.
  EXPECT_EQ(T::creditsText({{.codeLabel = "KJV", .name = "King James Version"},
                            {.codeLabel = "LEB", .name = "Lexham English Bible", .text = "Copyright Lexham."}}),
            "King James Version · KJV\n\nLexham English Bible · LEB\nCopyright Lexham.");
}

// Every pack made here has 4'200'000 bytes, which is where "Add, 4.2 MB" in the sheet test comes
// from.
Pack pack(const char* code, Pack::State state, const char* installed = "") {
  Pack pack;
  pack.set_code(code);
  pack.set_name(std::string(code) + " Bible");
  pack.set_size_bytes(4'200'000);
  pack.set_state(state);
  pack.set_installed_version(installed);
  return pack;
}

TranslationInfo entry(const char* code, TranslationInfo::Origin origin) {
  TranslationInfo info;
  info.set_code(code);
  info.set_name(std::string(code) + " Bible");
  info.set_origin(origin);
  return info;
}

// Starts each test with "leb" on offer and the bundled "kjv" and "web" on the shelf. The core is
// declared before the model because the model is built with a reference to it and must be
// destroyed first.
class TranslationPacksModelTest : public testing::Test {
 protected:
  // The core is filled and the callbacks are set before start(), so the first answers already hold
  // these packs. That first listing does not count as a shelf change: shelfChanges is still 0
  // afterwards.
  TranslationPacksModelTest() {
    core.status.set_catalogue(Status::CATALOGUE_CURRENT);
    *core.status.add_packs() = pack("leb", Pack::STATE_AVAILABLE);
    core.shelf = {entry("kjv", TranslationInfo::ORIGIN_BUNDLED), entry("web", TranslationInfo::ORIGIN_BUNDLED)};
    model.onShelfChanged = [this] { ++shelfChanges; };
    model.onSetDefault = [this](const QString& code) { defaults << code; };
    model.start();
  }

  // Plays the end of a download: the row is replaced in place, which also clears its progress and
  // detail, and the shelf gains an entry if the code is new. A second landing of the same code
  // therefore acts as an update, with a new version and no second entry.
  void land(const char* code, const char* version = "1") {
    for (Pack& listed : *core.status.mutable_packs()) {
      if (listed.code() == code) listed = pack(code, Pack::STATE_INSTALLED, version);
    }
    if (std::ranges::none_of(core.shelf, [&](const auto& e) { return e.code() == code; }))
      core.shelf.push_back(entry(code, TranslationInfo::ORIGIN_ADDED));
    // Comes last, so that the model finds the pack and the shelf already in agreement.
    core.announce();
  }

  ScriptedCore core;
  TranslationPacksModel model{core};
  int shelfChanges = 0;
  QStringList defaults;
};

// The window lists the kept rows: a change of fractions alone leaves them unpublished, and any
// other change, to the status or to what the rows show, lists them again.
TEST_F(TranslationPacksModelTest, TheListedRowsStayThroughProgressAndFollowEverythingElse) {
  int listings = 0;
  model.listedAvailable.onChange(&model, [&] { ++listings; });
  // This refers to the core's own row, so each change below stays unseen by the model until
  // announce().
  Pack& leb = core.status.mutable_packs()->at(0);
  leb.set_state(Pack::STATE_DOWNLOADING);
  core.announce();
  ASSERT_EQ(listings, 1);
  ASSERT_EQ(model.listedAvailable->size(), 1U);
  EXPECT_EQ(model.listedAvailable->at(0).slot(), TranslationRowSlot{TranslationRowSlot::Progress{0}});
  EXPECT_EQ(model.listedAvailable->at(0).stateText, std::nullopt);
  EXPECT_TRUE(model.listedAvailable->at(0).canCancel());

  // The float 0.1F is not equal to the double 0.1, so these matches depend on the fraction being
  // rounded to whole percents first.
  for (const auto& [fraction, shown] : {std::pair{0.1F, 0.1}, {0.5F, 0.5}, {0.99F, 0.99}}) {
    leb.set_progress(fraction);
    core.announce();
    EXPECT_EQ(model.progressOf("leb"), shown);
  }
  EXPECT_EQ(listings, 1);
  EXPECT_TRUE(model.hasAvailableRows());

  // Progress, state and detail change together, yet one announcement makes one new listing, the
  // second in all.
  leb.set_progress(0.5F);
  leb.set_state(Pack::STATE_FAILED);
  leb.set_detail("The download ended early.");
  core.announce();
  EXPECT_EQ(listings, 2);
  EXPECT_EQ(model.listedAvailable->at(0).detail, "The download ended early.");
  // With no download running, the kept rows must equal rows built afresh.
  EXPECT_EQ(model.listedAvailable(), model.availableRows());

  // The rows on the shelf follow what is on screen and the removal being asked about.
  const auto onShelf = [&] { return model.listedInstalled->back(); };
  // The landing appends "leb" to the shelf, so the last row is the one onShelf reads.
  land("leb");
  model.settle("leb");
  EXPECT_EQ(model.listedInstalled(), model.installedRows());
  EXPECT_FALSE(model.hasAvailableRows());
  model.askRemove("leb");
  EXPECT_TRUE(onShelf().isConfirmingRemove);
  model.keepTranslation();
  EXPECT_FALSE(onShelf().isConfirmingRemove);
  pb::OnAir onAir;
  onAir.mutable_scripture()->set_translation("leb");
  model.setOnAir(onAir);
  EXPECT_TRUE(onShelf().isOnScreen);
  EXPECT_EQ(model.listedInstalled(), model.installedRows());
}

TEST_F(TranslationPacksModelTest, ProgressLeavesTheShelfAloneAndALandingMarksItFreshAndMakesThePendingDefault) {
  // The fixture has already started the model; a second start must not ask for the packs again.
  model.start();
  EXPECT_EQ(core.count(pb::Request::kListTranslationPacks), 1);
  ASSERT_EQ(model.availableRows().size(), 1U);
  EXPECT_EQ(model.availableRows()[0].slot(), TranslationRowSlot{TranslationRowSlot::Button{TranslationPackAction::install}});
  EXPECT_EQ(model.installedRows()[0].slot(), TranslationRowSlot{TranslationRowSlot::Included{}});

  model.showPack("leb");
  // The pack is not installed yet, so the choice is held as pending and reaches onSetDefault when
  // the pack lands.
  model.setDefault(true, "leb");
  EXPECT_EQ(model.pendingDefault(), "leb");
  model.performSheetAction();
  EXPECT_EQ(model.page(), TranslationsPage::list());

  // Taken as a baseline, since starting has already listed the translations. Progress must not add
  // to it.
  const long listings = core.count(pb::Request::kListTranslations);
  Pack& leb = core.status.mutable_packs()->at(0);
  leb.set_state(Pack::STATE_DOWNLOADING);
  leb.set_progress(0.375F);
  core.announce();
  EXPECT_EQ(core.count(pb::Request::kListTranslations), listings);
  EXPECT_EQ(shelfChanges, 0);
  // 0.375 is 37.5 percent, which rounds to 38 and is shown as 0.38.
  EXPECT_EQ(model.availableRows()[0].slot(), TranslationRowSlot{TranslationRowSlot::Progress{0.38}});
  EXPECT_TRUE(model.availableRows()[0].canCancel());

  land("leb");
  // One landing has several effects: the shelf changes once, the code becomes fresh, and the
  // pending default is handed over once and cleared.
  EXPECT_EQ(shelfChanges, 1);
  EXPECT_TRUE(model.fresh->contains("leb"));
  EXPECT_EQ(model.pendingDefault(), std::nullopt);
  EXPECT_EQ(defaults, QStringList{"leb"});
  EXPECT_TRUE(model.availableRows().empty());
  EXPECT_EQ(model.installedRows().back().slot(), TranslationRowSlot{TranslationRowSlot::Added{}});
  // Settling ends the freshness, and the row goes from the added mark to its remove button.
  model.settle("leb");
  EXPECT_EQ(model.installedRows().back().slot(), TranslationRowSlot{TranslationRowSlot::Button{TranslationPackAction::remove}});

  // An update keeps its code, so it is not fresh again.
  land("leb", "2");
  // The new version still counts as a shelf change, although the set of codes is the same.
  EXPECT_EQ(shelfChanges, 2);
  EXPECT_FALSE(model.fresh->contains("leb"));
}

// While the sheet is open a failure leaves the pending choice in place; going back from the sheet
// then drops it. Leaving by performSheetAction() keeps it, as the landing test shows.
TEST_F(TranslationPacksModelTest, ThePendingDefaultGoesWithAFailureOnceTheSheetIsLeft) {
  model.showPack("leb");
  model.setDefault(true, "leb");
  core.status.mutable_packs()->at(0).set_state(Pack::STATE_FAILED);
  core.announce();
  EXPECT_EQ(model.pendingDefault(), "leb");
  model.back();
  EXPECT_EQ(model.pendingDefault(), std::nullopt);

  // Choosing the current default again, or switching off a translation that is not the default,
  // must not call onSetDefault.
  model.setCurrentDefault("kjv");
  model.setDefault(true, "kjv");
  model.setDefault(false, "web");
  EXPECT_TRUE(defaults.isEmpty());
}

TEST_F(TranslationPacksModelTest, TheTranslationOnScreenCannotBeRemovedAndOthersAreAskedFirst) {
  land("leb");
  pb::OnAir onAir;
  // Codes are compared without regard to case: "LEB" on air protects "leb" and "Leb", while
  // onScreen() returns the code as it was sent.
  onAir.mutable_scripture()->set_translation("LEB");
  model.setOnAir(onAir);
  EXPECT_EQ(model.onScreen(), "LEB");
  model.askRemove("leb");
  EXPECT_EQ(model.confirmingRemove(), std::nullopt);
  // Calling remove() directly, without the question, is also held back before any request goes
  // out.
  model.remove("Leb");
  EXPECT_EQ(core.count(pb::Request::kRemoveTranslationPack), 0);
  EXPECT_FALSE(model.installedRows().back().isActionEnabled());

  // A blank code means that no translation is on screen, which frees "leb" for removal.
  onAir.mutable_scripture()->set_translation(" ");
  model.setOnAir(onAir);
  EXPECT_EQ(model.onScreen(), std::nullopt);
  model.askRemove("leb");
  EXPECT_TRUE(model.installedRows().back().isConfirmingRemove);
  model.confirmRemove();
  EXPECT_EQ(core.count(pb::Request::kRemoveTranslationPack), 1);
  EXPECT_EQ(model.confirmingRemove(), std::nullopt);
  // "kjv" is bundled, so the question is not even asked.
  model.askRemove("kjv");
  EXPECT_EQ(model.confirmingRemove(), std::nullopt);
}

TEST_F(TranslationPacksModelTest, APassageOnAirIsLookedUpOnceAndQuietly) {
  pb::ListPassagesResponse::PassageSummary passage;
  passage.set_passage(7);
  passage.set_translation("web");
  core.passages = {passage};
  pb::OnAir onAir;
  // The on-air state names a passage and no translation, so the model has to find the translation
  // in the passage list. Repeating the same state must not send a second request.
  onAir.set_passage(7);
  model.setOnAir(onAir);
  model.setOnAir(onAir);
  EXPECT_EQ(model.onScreen(), "web");
  EXPECT_EQ(core.count(pb::Request::kListPassages), 1);

  core.unreachable = true;
  // A new passage forces a new lookup. When that fails, the earlier "web" must not linger, and no
  // notice appears, as nobody asked for this lookup.
  onAir.set_passage(8);
  model.setOnAir(onAir);
  EXPECT_EQ(model.onScreen(), std::nullopt);
  EXPECT_EQ(model.notice(), std::nullopt);
}

TEST_F(TranslationPacksModelTest, RefusalsAndSilenceBecomeTheNotice) {
  model.showPack("leb");
  model.setDefault(true, "leb");
  // A refused install also drops the pending default, since no landing will follow to carry it
  // out.
  core.refuse = pb::Response::QLM_ERR_BUSY;
  model.install("leb");
  EXPECT_EQ(model.notice(), "That pack is already downloading.");
  EXPECT_EQ(model.pendingDefault(), std::nullopt);
  // Without this the next request could be answered with the old refusal instead of meeting
  // silence.
  core.refuse.reset();
  core.unreachable = true;
  model.checkForUpdates();
  EXPECT_EQ(model.notice(), TranslationPacksModel::coreUnreachableNotice);
}

TEST_F(TranslationPacksModelTest, SheetsAndCreditsFollowTheShelfAndTheList) {
  auto withTerms = entry("nabre", TranslationInfo::ORIGIN_PLACED);
  withTerms.set_attribution(" Public domain. ");
  core.shelf.push_back(withTerms);
  Pack& leb = core.status.mutable_packs()->at(0);
  leb.mutable_terms()->set_credit_required(true);
  leb.mutable_terms()->set_print_verse_cap(500);
  leb.mutable_terms()->set_licence_url("http://example.org/terms");
  // The shelf and the terms were changed after start() without an announcement, so opening has to
  // fetch them.
  model.open();

  const auto sheet = model.sheet("leb").value();
  EXPECT_EQ(sheet.actionTitle, "Add, 4.2 MB");
  EXPECT_EQ(sheet.badge, TranslationBadge::needsCredit);
  // The licence address is plain http, so the sheet offers no link.
  EXPECT_EQ(sheet.termsLink, std::nullopt);
  ASSERT_EQ(sheet.asks.size(), 4U);
  EXPECT_EQ(sheet.asks[2], (TranslationAsk{TranslationAsk::Kind::printCap, 500}));
  // The placed translation has an attribution but no credit requirement, so it has no badge, and
  // it offers no action.
  EXPECT_EQ(model.sheet("nabre")->badge, std::nullopt);
  EXPECT_EQ(model.sheet("nabre")->action, TranslationPackAction::none);
  EXPECT_EQ(model.sheet("nope"), std::nullopt);
  model.showPack("nope");
  EXPECT_EQ(model.packSheet(), std::nullopt);

  QString copied;
  model.copyCredits([&](const QString& text) { copied = text; });
  // Credits follow the shelf's order and leave out "leb", which is not installed. The attribution
  // is trimmed.
  EXPECT_EQ(copied, "kjv Bible · KJV\n\nweb Bible · WEB\n\nnabre Bible · NABRE\nPublic domain.");
  EXPECT_TRUE(model.creditsCopied());
  EXPECT_FALSE(model.credits().back().showsWording());
}

}  // namespace
}  // namespace qlm
