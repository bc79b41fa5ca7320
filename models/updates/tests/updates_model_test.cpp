/*
 * Checks the updater in two layers. The first test calls the pure builders directly, turning
 * hand-written statuses into the words of the sheet, chip and pane. The fixture tests drive a
 * model against a scripted engine: they feed it status events, call its actions, and then look at
 * its published fields, the stored preference and the requests sent. The fixture starts the model
 * before each test, so one configure request has already gone out, and the counts of sent messages
 * build on that.
 */
#include "models/updates/updates_model.h"

#include <gmock/gmock.h>

#include "models/updates/updates_text.h"
#include "platform/desktop/preferences.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/models/scripted_core.h"

namespace qlm {
namespace {

using qlm_test::message;
using State = pb::UpdateStatus;

pb::UpdateStatus status(std::string_view text) { return message<pb::UpdateStatus>(text); }

// The raw literal keeps each \n as an escape for the message parser to read. The second note
// carries two list marks on purpose, and both must go.
const char* const available = R"(state: STATE_AVAILABLE current_version: "1.0.0"
  release { version: "1.4.0" bytes: 212400000 notes: "- Faster slides\n\n* • Fewer crashes" })";
// The hyphen in the version is what makes this release a beta. The text is also spliced into the
// scripted restart answer further down.
const char* const ready =
    R"(state: STATE_READY current_version: "1.0.0" release { version: "2.0.0-beta.1" bytes: 5 })";

TEST(UpdateTexts, DescribeEachStateForTheSheetChipAndPane) {
  const auto offer = UpdateSheet::of(status(available), std::nullopt, false, 0);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->heading, "Quillmere 1.4.0");
  // 212400000 bytes are 212.4 decimal megabytes, which round to 212.
  EXPECT_EQ(offer->subtitle, "You have 1.0.0 · 212 MB");
  EXPECT_EQ(offer->notes, QStringList({"Faster slides", "Fewer crashes"}));
  EXPECT_FALSE(offer->isBeta);

  // 52400000 of 212400000 bytes reads as 52 of 212 MB, and the chip's bar gets 52.4 / 212.4, about
  // 0.2467.
  const auto downloading = status(R"(state: STATE_DOWNLOADING release { version: "1.4.0" bytes: 212400000 }
      done_bytes: 52400000 total_bytes: 212400000)");
  EXPECT_EQ(UpdateSheet::of(downloading, std::nullopt, false, 0)->downloadMeta, "52 of 212 MB");
  EXPECT_NEAR(*UpdateChip::of(downloading, std::nullopt, false)->progress, 0.2467, 0.001);
  // The state stays DOWNLOADING. Done bytes reaching the total is enough to move the sheet on to
  // its checking step, which shows no byte count.
  auto checking = downloading;
  checking.set_done_bytes(212400000);
  const auto check = UpdateSheet::of(checking, std::nullopt, false, 0);
  EXPECT_EQ(check->heading, "Checking 1.4.0");
  EXPECT_EQ(check->downloadMeta, std::nullopt);
  EXPECT_EQ(check->steps, (std::vector{UpdateSheet::Step::complete, UpdateSheet::Step::active,
                                       UpdateSheet::Step::upcoming}));

  // While live, the restart button is still listed, and listed first, but it is disabled and a
  // blocker line says why.
  const auto live = UpdateSheet::of(status(ready), std::nullopt, true, 1);
  EXPECT_TRUE(live->isBeta);
  EXPECT_THAT(live->blocker->toStdString(), testing::StartsWith("1 output is live"));
  EXPECT_EQ(live->actions.front(), UpdateSheetAction::restartAndInstall);
  EXPECT_EQ(live->disabled, std::vector{UpdateSheetAction::restartAndInstall});
  EXPECT_EQ(UpdateChip::of(status(ready), std::nullopt, true),
            (UpdateChip{.text = "Installs 2.0.0-beta.1 after the service", .tone = UpdateChip::Tone::wait}));
  EXPECT_THAT(UpdatesText::blocker(3).toStdString(), testing::StartsWith("3 outputs are"));
  // A count of 0 still has to give a sentence, so the wording falls back to an unnumbered output.
  EXPECT_THAT(UpdatesText::blocker(0).toStdString(), testing::StartsWith("An output is"));

  // An install failure replaces the ready sheet's usual words, and the beta mark is dropped
  // although the version is a beta.
  const QString failure = "The download couldn't be opened. Nothing changed.";
  EXPECT_EQ(UpdateSheet::of(status(ready), failure, false, 0)->subtitle, failure);
  EXPECT_FALSE(UpdateSheet::of(status(ready), failure, false, 0)->isBeta);
  EXPECT_EQ(UpdateChip::of(status(ready), failure, false)->text, "Couldn't install 2.0.0-beta.1");
  EXPECT_EQ(UpdatesPane::of(status(ready), std::nullopt, failure).big, "Couldn't install 2.0.0-beta.1");

  // The word "larger" after the colon selects the mismatch sentence, so the byte counts never
  // reach the operator.
  EXPECT_EQ(
      UpdatesText::failedSubtitle("Couldn't get 1.4.0: the file is larger than the 5 bytes the listing says"),
      "The download didn't match what was published. Nothing changed.");
  EXPECT_EQ(UpdatesText::failedSubtitle("Couldn't get 1.4.0: timed out"), "Timed out. Nothing changed.");
  // After the colon only a full stop is left. It is trimmed away, so no reason stands before the
  // closing sentence.
  EXPECT_EQ(UpdatesText::failedSubtitle("Couldn't get 1.4.0: ."), "Nothing changed.");
  // A failure without a release means the check itself failed. The pane then offers another check
  // rather than the details.
  const auto offline =
      UpdatesPane::of(status(R"(state: STATE_FAILED failure: "Couldn't check for updates: offline")"),
                      std::nullopt, std::nullopt);
  EXPECT_EQ(offline, (UpdatesPane{.big = "Couldn't check for updates",
                                  .small = "Offline",
                                  .button = UpdatesPane::Button::checkNow}));
  // Built as local time, so the expected text holds in whatever zone the test runs.
  const QDateTime morning(QDate(2026, 3, 1), QTime(9, 41));
  EXPECT_EQ(
      UpdatesPane::of(status(R"(state: STATE_NONE current_version: "1.0.0")"), morning, std::nullopt).small,
      "Quillmere 1.0.0 · checked 9:41");
  // The clock has twelve hours with no morning or afternoon mark, and minutes keep two digits:
  // 14:05 gives 2:05.
  EXPECT_EQ(UpdatesText::time(QDateTime(QDate(2026, 3, 1), QTime(14, 5))), "2:05");
  EXPECT_EQ(UpdatesPane::of(status("state: STATE_OFF off_reason: UPDATE_OFF_REASON_NOT_INSTALLED"), {}, {}),
            (UpdatesPane{.big = "Updates are off",
                         .small = "Move Quillmere to a folder you own to get updates",
                         .smallIsWarning = true}));
  EXPECT_EQ(UpdatesText::betaNote("2.0.0-beta.1"),
            "Turning it off keeps 2.0.0-beta.1 until a release passes it");
}

class Updates : public testing::Test {
 protected:
  // The answer has to be scripted before start, because start sends its request and applies the
  // reply before it returns.
  Updates() {
    core.answers[pb::Request::kConfigureUpdates] = [](const pb::Request&) {
      return message<pb::Response>(
          R"(configure_updates { status { state: STATE_NONE current_version: "1.0.0" } })");
    };
    model.start(pb::UPDATE_BUILD_DIRECT, std::nullopt);
  }
  // Hands the event straight to the model, so these tests don't depend on the subscription
  // delivering it.
  void hear(std::string_view text) {
    pb::Event event;
    *event.mutable_update_status_changed()->mutable_status() = status(text);
    model.handle(event);
  }

  // The model keeps references to the core and the preferences, so both are declared before it:
  // built first, destroyed last.
  qlm_test::ScriptedCore core;
  Preferences preferences;
  // A fixed clock lets the time of the last check be compared exactly.
  UpdatesModel model{core, preferences, [] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); }};
};

TEST_F(Updates, OffersEachReleaseOnceAndNeverWhileLiveOrCovered) {
  ASSERT_EQ(core.sent.size(), 1U);
  // The counter starts at 5700 and is raised before use, so the first request carries 5701.
  EXPECT_EQ(core.sent[0].seq(), 5701U);
  EXPECT_EQ(core.sent[0].configure_updates().build(), pb::UPDATE_BUILD_DIRECT);

  // Leaving CHECKING is what stamps the time of the check, so this state has to be heard before
  // the offer.
  hear(R"(state: STATE_CHECKING)");
  hear(available);
  EXPECT_TRUE(model.isSheetOpen());
  EXPECT_EQ(model.lastChecked(), QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
  EXPECT_EQ(preferences.string(offeredVersionKey), "1.4.0");
  model.perform(UpdateSheetAction::later);
  // The same status comes again, but the preference already holds 1.4.0, so the sheet stays shut.
  hear(available);
  EXPECT_FALSE(model.isSheetOpen()) << "offered once";

  // Going live closes an offer and forgets it, so it comes back after the service.
  model.openSheet();
  model.setOnAir(true, 2);
  EXPECT_FALSE(model.isSheetOpen());
  EXPECT_EQ(preferences.string(offeredVersionKey), std::nullopt);
  // A status heard while live must not write the preference, or the offer expected after the
  // service would count as already made.
  hear(available);
  EXPECT_FALSE(model.isSheetOpen());
  model.setOnAir(false, 0);
  EXPECT_TRUE(model.isSheetOpen());

  model.closeSheet();
  // Version 1.4.1 differs from the remembered 1.4.0, so only this refusal holds the offer back.
  model.canOffer = [] { return false; };
  hear(R"(state: STATE_AVAILABLE release { version: "1.4.1" })");
  EXPECT_FALSE(model.isSheetOpen());
  EXPECT_EQ(preferences.string(offeredVersionKey), "1.4.0") << "nothing more is remembered";
}

TEST_F(Updates, RestartsOnlyFromAReadyReleaseAndKeepsTheInstallersFailure) {
  bool installing = false;
  // Keeps the installer's callback, so the test can look at the model while the install is still
  // under way.
  std::function<void(std::optional<QString>)> finish;
  model.install = [&](const UpdateInstallerFile& file, std::function<void(std::optional<QString>)> done) {
    installing = true;
    EXPECT_EQ(file.path, "/staging/2.0.0-beta.1/q.tar.zst");
    EXPECT_EQ(file.version, "2.0.0-beta.1");
    finish = std::move(done);
  };
  // The answer repeats the ready status because the model applies it before reading the version
  // for the installer.
  core.answers[pb::Request::kRestartAndInstall] = [](const pb::Request&) {
    return message<pb::Response>(
        std::string("restart_and_install { installer_path: '/staging/2.0.0-beta.1/q.tar.zst' status { ") +
        ready + " } }");
  };
  model.restartAndInstall();
  EXPECT_EQ(core.sent.size(), 1U) << "nothing is ready";
  hear(ready);
  model.setOnAir(true, 1);
  model.restartAndInstall();
  EXPECT_EQ(core.sent.size(), 1U) << "not while live";
  model.setOnAir(false, 0);
  model.perform(UpdateSheetAction::restartAndInstall);
  ASSERT_TRUE(installing);
  EXPECT_TRUE(model.isInstalling());
  EXPECT_EQ(model.installerAtQuit(), std::nullopt) << "the restart road installs nothing twice";
  finish(QString("The download isn't signed by Harrowdeen. Nothing changed."));
  EXPECT_FALSE(model.isInstalling());
  EXPECT_EQ(model.installFailure(), "The download isn't signed by Harrowdeen. Nothing changed.");

  // The release is still staged, so trying again only clears the failure and brings the restart
  // choice back.
  const auto before = core.sent.size();
  model.perform(UpdateSheetAction::tryAgain);
  EXPECT_EQ(model.installFailure(), std::nullopt);
  EXPECT_EQ(core.sent.size(), before) << "Try again after an install failure sends nothing";
}

TEST_F(Updates, AsksBeforeTurningEarlyAccessOn) {
  // Echoes the requested value, so the model's status shows what was really sent.
  core.answers[pb::Request::kSetEarlyAccess] = [](const pb::Request& request) {
    return message<pb::Response>(request.set_early_access().on()
                                     ? "set_early_access { status { early_access: true } }"
                                     : "set_early_access { status { } }");
  };
  model.setEarlyAccess(true);
  EXPECT_TRUE(model.isConfirmingEarlyAccess());
  // The single message is the fixture's configure request; asking for confirmation sends nothing.
  EXPECT_EQ(core.sent.size(), 1U);
  model.cancelEarlyAccess();
  EXPECT_FALSE(model.isConfirmingEarlyAccess());
  model.setEarlyAccess(true);
  model.confirmEarlyAccess();
  EXPECT_TRUE(model.status().early_access());
  EXPECT_TRUE(core.sent.back().set_early_access().on());

  // A refusal shows the engine's words, or a plain sentence when it has none.
  model.updateNow();
  // No answer is scripted for this request, so the call fails and its words become the notice.
  EXPECT_EQ(model.notice(), "The phone remote is off.");
  EXPECT_EQ(core.sent.back().kind_case(), pb::Request::kUpdateNow);
}

}  // namespace
}  // namespace qlm
