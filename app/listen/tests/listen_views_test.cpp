// Listen's views over the real models and a scripted engine: the dock slot in each of its states,
// the heard strip and its rows, the panel, the set-up dialog and the settings pane.
#include <gtest/gtest.h>

#include "app/listen/heard_strip_view.h"
#include "app/listen/listen_dock_style.h"
#include "app/listen/listen_settings_section.h"
#include "app/listen/listen_setup_view.h"
#include "app/listen/listen_slot_view.h"
#include "models/listen/heard_strip_model.h"
#include "models/listen/listen_model.h"
#include "platform/desktop/preferences.h"
#include "platform/wording.h"
#include "tests/support/models/scripted_core.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using qlm_test::message;

// requestAccess() calls `done` before it returns, so the permission answer is there at once and no
// test has to wait for a prompt. Only `granted` counts as a yes.
class GrantedMicrophone final : public MicrophoneAccess {
 public:
  [[nodiscard]] MicrophonePermission permission() const override { return answer; }
  void requestAccess(std::function<void(bool)> done) override { done(answer == MicrophonePermission::granted); }
  void openPrivacySettings() override {}

  MicrophonePermission answer = MicrophonePermission::granted;
};

// Builds the event with one candidate for each verse, in the order given, all in John 3 and each a
// single verse with the same score. {15, 16, 18} gives candidates 0, 1 and 2, and the tests
// address candidates by that index. The doubled braces are fmt's escape for the literal braces of
// the text format.
pb::Event suggestion(std::uint64_t id, const std::string& source, const std::vector<std::uint32_t>& verses) {
  std::string candidates;
  for (const std::uint32_t verse : verses) {
    candidates += fmt::format("candidates {{ reference {{ book: 43 chapter: 3 from_verse: {0} to_verse: {0} }} score: 0.9 }} ",
                              verse);
  }
  return message<pb::Event>(
      fmt::format("scripture_suggested {{ id: {} source: {} heard: \"john three\" {} }}", id, source, candidates));
}

// The engine is a table of canned answers, keyed by the kind of request, that the constructor
// fills and a test may replace. The lambdas capture `this` and read `settings`, `inputs` and
// `fireAnswer` when they are called, so a test can change those members after construction and
// still be heard.
class ListenViews : public testing::Test {
 protected:
  ListenViews() {
    // Off, not enabled and with no stored settings is what the model sees as never set up. Tests
    // that need another beginning replace this before they call start().
    answerStatus("state: STATE_OFF", false);
    core.answers[pb::Request::kGetSettings] = [this](const pb::Request&) {
      return message<pb::Response>("get_settings { " + settings + " }");
    };
    core.answers[pb::Request::kListAudioInputs] = [this](const pb::Request&) {
      return message<pb::Response>("list_audio_inputs { " + inputs + " }");
    };
    // The answer follows the request's own flag: switching on gives a ready engine on this
    // computer, switching off gives the off state. The tests that start or finish set-up through
    // the views depend on the first.
    core.answers[pb::Request::kSetListen] = [](const pb::Request& request) {
      return message<pb::Response>(request.set_listen().enabled() ? "set_listen { status { state: STATE_READY engine: "
                                                                    "ENGINE_THIS_COMPUTER speech_files_installed: true } }"
                                                                  : "set_listen { status { state: STATE_OFF } }");
    };
    core.answers[pb::Request::kSetSettings] = [](const pb::Request&) { return message<pb::Response>("set_settings {}"); };
    // Puts the requested verse number into the text, so that a row can be checked against its own
    // passage: verse 17 reads "Verse 17 of John three".
    core.answers[pb::Request::kGetPassage] = [](const pb::Request& request) {
      const auto verse = request.get_passage().reference().from_verse();
      return message<pb::Response>(fmt::format(
          "get_passage {{ book_name: 'John' verses {{ chapter: 3 verse: {} text: 'Verse {} of John three' }} }}", verse,
          verse));
    };
    heard.preview = [this](const pb::ScriptureRef& reference, const QString& caption) {
      previewed.push_back(caption);
      lastPreviewed = reference;
    };
    // The reference is recorded before the answer is given, so `fired` counts refused takes as
    // well as accepted ones.
    heard.fire = [this](const pb::ScriptureRef& reference) {
      fired.push_back(reference);
      return fireAnswer;
    };
    heard.add = [this](const pb::ScriptureRef& reference) {
      added.push_back(reference);
      return true;
    };
  }

  // Replaces the answer to a status request and changes nothing in a model that has already asked.
  // The text is copied into the lambda, so the caller's string may go.
  void answerStatus(const std::string& status, bool enabled) {
    core.answers[pb::Request::kGetListenStatus] = [status, enabled](const pb::Request&) {
      return message<pb::Response>(
          fmt::format("get_listen_status {{ status {{ {} }} enabled: {} }}", status, enabled ? "true" : "false"));
    };
  }

  // Hands the model a status event directly, past the scripted core. Use it for changes after
  // start(); answerStatus() sets what the model finds when it asks.
  void status(const std::string& text) {
    listen.handle(message<pb::Event>("listen_status_changed { status { " + text + " } }"));
  }

  // Listen on, hearing on this computer.
  void startOn() {
    // The answer has to be in place before listen.start(), or the model would find the
    // constructor's off state.
    answerStatus("state: STATE_LISTENING engine: ENGINE_THIS_COMPUTER speech_files_installed: true", true);
    listen.start();
    heard.start();
  }

  QWidget* showSlot(QSize size = {420, 420}) { return ui.show(listenSlotView(listen, heard, dock), size); }

  // Order matters here. The core, the microphone and the preferences come before the models that
  // take references to them, and `ui` comes last so that it is destroyed first, while the models
  // and the dock state are still there.
  qlm_test::ScriptedCore core;
  GrantedMicrophone microphone;
  Preferences preferences;
  ListenModel listen{core, microphone, preferences};
  // The translation is read through the lambda at each call rather than copied here. It comes back
  // in the reference that a preview receives.
  HeardStripModel heard{core, [this] { return translation; }};
  ListenDockState dock;
  std::string inputs = R"(inputs { id: "desk" name: "Desk mixer" channels: 2 is_default: true })";
  std::string settings;
  QString translation = "KJV";
  std::vector<QString> previewed;
  pb::ScriptureRef lastPreviewed;
  std::vector<pb::ScriptureRef> fired;
  std::vector<pb::ScriptureRef> added;
  bool fireAnswer = true;
  qlm_test::UiDriver ui;
};

// Walks the slot from the first offer, through a set-up that was opened and left, to a download in
// progress, and puts something on air at two of those stages. The offer keeps its button but
// disables it; the resume card takes its button away and shows a note instead.
TEST_F(ListenViews, OffersSetUpOnlyWhileNothingIsLiveAndOpensTheDialog) {
  listen.start();
  showSlot();
  ASSERT_TRUE(ui.waitFor("listen-offer"));
  EXPECT_TRUE(ui.text("listen-offer").contains("Hear verses as they're read"));
  ui.screenshot("listen-offer");

  listen.setOnAir(true);
  ASSERT_TRUE(ui.waitForText("listen-set-up", "After the service"));
  EXPECT_FALSE(ui.isEnabled("listen-set-up"));

  listen.setOnAir(false);
  ASSERT_TRUE(ui.waitForText("listen-set-up", "Set up Listen"));
  ui.click("listen-set-up");
  EXPECT_TRUE(listen.isDialogOpen());
  // An unfinished set-up shows as one to continue.
  listen.closeSetup();
  ASSERT_TRUE(ui.waitFor("listen-resume"));
  EXPECT_TRUE(ui.exists("listen-continue"));
  EXPECT_FALSE(ui.exists("listen-progress"));

  // The fraction is shown as a whole percentage, rounded to the nearest: 0.426 is 42.6 and reads
  // 43%.
  status("state: STATE_DOWNLOADING progress: 0.426");
  ASSERT_TRUE(ui.waitUntil([&] { return ui.text("listen-resume").contains("Setting up Listen · 43%"); }));
  EXPECT_TRUE(ui.exists("listen-progress"));
  ui.screenshot("listen-resume-downloading");
  EXPECT_FALSE(ui.exists("listen-live-note"));
  listen.setOnAir(true);
  EXPECT_TRUE(ui.waitForGone("listen-continue"));
  ASSERT_TRUE(ui.waitForText("listen-live-note", "Available when nothing is live"));
  ui.screenshot("listen-resume-on-air");
  listen.setOnAir(false);
  ASSERT_TRUE(ui.waitFor("listen-continue"));
  EXPECT_FALSE(ui.exists("listen-live-note"));
}

// With set-up already done, the slot begins as a bar with a start button instead of the offer.
// Pausing changes the pill's text but leaves the strip, so the same pill resumes.
TEST_F(ListenViews, StartsFromTheOffBarAndKeepsTheStripWhilePaused) {
  // Settings the engine wrote mean that Listen was set up before.
  settings = R"(settings { key: "listen.enabled" value: "false" })";
  listen.start();
  heard.start();
  showSlot();
  ASSERT_TRUE(ui.waitFor("listen-off-bar"));
  ui.screenshot("listen-off-bar");
  ui.click("listen-start");
  ASSERT_TRUE(ui.waitFor("heard-strip"));
  EXPECT_TRUE(ui.exists("listen-pause-pill"));
  // The name comes from the one default input in `inputs`; nothing was chosen by hand.
  EXPECT_EQ(ui.text("heard-microphone"), microphoneButtonLabel("Desk mixer"));
  ui.screenshot("heard-strip-empty");

  ui.click("listen-pause-pill");
  ASSERT_TRUE(ui.waitForText("listen-pause-pill", "Paused. Resume listening"));
  EXPECT_TRUE(ui.exists("heard-strip"));
  ui.click("listen-pause-pill");
  ASSERT_TRUE(ui.waitForText("listen-pause-pill", "Listening. Pause listening"));
}

// Follows two suggestions to their ends: row 7 is previewed and then taken, row 8 is refused and
// then queued. A row leaves only when the host's callback has answered true.
TEST_F(ListenViews, ShowsEachSuggestionAndActsOnItsRow) {
  startOn();
  showSlot();
  ASSERT_TRUE(ui.waitFor("heard-strip"));
  heard.handle(suggestion(7, "SOURCE_SPOKEN_REFERENCE", {16}));
  heard.handle(suggestion(8, "SOURCE_FOLLOW_UP", {17}));
  ASSERT_TRUE(ui.waitFor("heard-row-8"));
  EXPECT_TRUE(ui.text("heard-row-8").contains("John 3:17"));
  EXPECT_TRUE(ui.text("heard-row-8").contains("Verse 17 of John three"));
  EXPECT_TRUE(ui.waitForText("heard-queue-all", "Queue all 2"));
  // With suggestions there is no microphone button, whatever the width.
  EXPECT_FALSE(ui.exists("heard-microphone"));
  ui.screenshot("heard-strip-two");

  // A click previews and arms the row; Show takes it live and it leaves.
  ui.click("heard-row-7");
  ASSERT_EQ(previewed, std::vector<QString>{"John 3:16"});
  EXPECT_EQ(lastPreviewed.translation(), "KJV");
  EXPECT_EQ(heard.armedID(), 7U);
  ui.screenshot("heard-strip-armed");
  // Rows repeat the ids of their buttons, so the button must be looked up inside its row.
  ui.click(qlm_test::Target("heard-row-show").inside("heard-row-7"));
  ASSERT_TRUE(ui.waitForGone("heard-row-7"));
  ASSERT_EQ(fired.size(), 1U);
  EXPECT_EQ(fired.front().from_verse(), 16U);

  // A refused take keeps the row and says so.
  fireAnswer = false;
  ui.doubleClick("heard-row-8");
  ASSERT_TRUE(ui.waitForText("heard-notice", HeardStripModel::takeRefusedNotice));
  EXPECT_TRUE(ui.exists("heard-row-8"));
  // Queueing goes through `add`, which still accepts while `fireAnswer` is false. The notice about
  // the refused take goes away with the row.
  ui.click(qlm_test::Target("heard-row-queue").inside("heard-row-8"));
  ASSERT_TRUE(ui.waitForGone("heard-row-8"));
  EXPECT_EQ(added.size(), 1U);
  EXPECT_TRUE(ui.waitForGone("heard-notice"));
}

// Three candidates make row 4 a choice: it has chips and no queue button of its own, while the
// plain row 3 keeps one.
TEST_F(ListenViews, DrawsAnUncertainNumberAsAChoiceOfCandidates) {
  startOn();
  showSlot();
  heard.handle(suggestion(3, "SOURCE_SPOKEN_REFERENCE", {16}));
  heard.handle(suggestion(4, "SOURCE_LOW_CONFIDENCE_REFERENCE", {15, 16, 18}));
  ASSERT_TRUE(ui.waitFor("heard-row-4"));
  // Candidates are counted from 0, so number 2 of {15, 16, 18} is verse 18.
  const qlm_test::Target chips = qlm_test::Target("heard-row-candidate-2").inside("heard-row-4");
  EXPECT_TRUE(ui.exists(chips));
  EXPECT_FALSE(ui.exists(qlm_test::Target("heard-row-queue").inside("heard-row-4")));
  EXPECT_TRUE(ui.exists(qlm_test::Target("heard-row-queue").inside("heard-row-3")));
  // A low-confidence row is not queued with the others.
  EXPECT_FALSE(ui.exists("heard-queue-all"));
  ui.screenshot("heard-strip-choice");

  ui.click(chips);
  EXPECT_EQ(previewed.back(), "John 3:18");
  // Row 4 arrived last and is at the front, since the newest suggestion comes first. The pick is
  // kept in the model, which is why Show then fires verse 18 and not the first candidate, 15.
  EXPECT_EQ(heard.suggestions->front().pick, 2);
  ui.click(qlm_test::Target("heard-row-show").inside("heard-row-4"));
  ASSERT_EQ(fired.size(), 1U);
  EXPECT_EQ(fired.front().from_verse(), 18U);
}

// Folding is tied to the query going from empty to filled, not to each change of the text.
// Unfolding by hand therefore lasts for the rest of that search.
TEST_F(ListenViews, FoldsWhileTheDockSearchesUntilUnfolded) {
  startOn();
  showSlot();
  // Ids 1 to 5 become verses 11 to 15. The newest, verse 15, is the one that the folded strip
  // shows, and the other 4 make up its "4 more just heard".
  for (std::uint64_t id = 1; id <= 5; ++id) heard.handle(suggestion(id, "SOURCE_SPOKEN_REFERENCE", {std::uint32_t(10 + id)}));
  // From four rows on, the list scrolls in a fixed height.
  ASSERT_TRUE(ui.waitFor("heard-stack-scroller"));
  EXPECT_EQ(ui.rect("heard-stack-scroller").height(), heardScrollHeight);

  dock.setQuery("jn");
  ASSERT_TRUE(ui.waitFor("heard-folded"));
  EXPECT_TRUE(ui.text("heard-folded").contains("John 3:15"));
  EXPECT_EQ(ui.text("heard-unfold"), "4 more just heard");
  ui.screenshot("heard-strip-folded");
  ui.click("heard-folded-show");
  ASSERT_EQ(fired.size(), 1U);
  EXPECT_EQ(fired.front().from_verse(), 15U);

  ui.click("heard-unfold");
  ASSERT_TRUE(ui.waitForGone("heard-folded"));
  // Another text in the field keeps it open; a new search after an empty field folds it again.
  dock.setQuery("jn 3");
  EXPECT_FALSE(ui.exists("heard-folded"));
  // The empty query between the two texts is what ends the first search; going straight from "jn
  // 3" to "ps" would count as more typing.
  dock.setQuery("");
  dock.setQuery("ps");
  EXPECT_TRUE(ui.waitFor("heard-folded"));

  // A paused strip never folds.
  listen.togglePause();
  EXPECT_TRUE(ui.waitForGone("heard-folded"));
}

// Narrows and widens one window, so the header has to lay itself out again and not just start out
// right. At 290 the pill loses its label, at 160 the microphone button goes too, and at 420 both
// are back.
TEST_F(ListenViews, LaysOutTheHeaderByTheWidthItIsGiven) {
  startOn();
  QWidget* window = showSlot({290, 200});
  ASSERT_TRUE(ui.waitFor("heard-strip"));
  // At most 300 wide the pill keeps its dot alone.
  EXPECT_TRUE(ui.waitUntil([&] { return !ui.text("listen-pause-pill").isEmpty() && ui.rect("listen-pause-pill").width() < 50; }));
  EXPECT_TRUE(ui.exists("heard-microphone"));
  window->resize(160, 200);
  EXPECT_TRUE(ui.waitForGone("heard-microphone"));
  window->resize(420, 200);
  EXPECT_TRUE(ui.waitFor("heard-microphone"));
  EXPECT_TRUE(ui.waitUntil([&] { return ui.rect("listen-pause-pill").width() > 60; }));
}

// Losing the input replaces the header and removes the pill, as there is nothing to pause, but
// what was already heard stays usable. A ready status brings the pill back.
TEST_F(ListenViews, SaysTheInputIsLostAndKeepsItsRows) {
  startOn();
  showSlot();
  heard.handle(suggestion(1, "SOURCE_SPOKEN_REFERENCE", {16}));
  status("state: STATE_UNAVAILABLE reason: REASON_INPUT_LOST");
  ASSERT_TRUE(ui.waitForText("heard-header", ListenModel::lostHeader));
  EXPECT_FALSE(ui.exists("listen-pause-pill"));
  EXPECT_TRUE(ui.exists("heard-row-1"));
  ui.screenshot("heard-strip-lost");
  // The lost header does not fold either.
  dock.setQuery("jn");
  EXPECT_FALSE(ui.exists("heard-folded"));
  status("state: STATE_READY engine: ENGINE_THIS_COMPUTER");
  EXPECT_TRUE(ui.waitFor("listen-pause-pill"));
}

// The choices in the panel take effect while it stays open; only the settings button closes it,
// and that calls onOpenSettings once.
TEST_F(ListenViews, PanelSwitchesRouteAndOpensTheSettings) {
  startOn();
  int settingsOpened = 0;
  listen.onOpenSettings = [&] { ++settingsOpened; };
  showSlot({420, 480});
  ui.click("heard-menu");
  ASSERT_TRUE(ui.waitFor("heard-menu-panel"));
  EXPECT_TRUE(ui.waitForText("listen-panel-status", "On this computer for now · no internet"));
  ui.screenshot("listen-panel");
  ui.click("listen-panel-route-local");
  EXPECT_FALSE(listen.isCloudOn());
  // Looks at the last request sent, so the choice of route must not be followed by another request
  // before this line.
  EXPECT_EQ(core.sent.back().set_settings().settings().at("listen.cloud"), "off");
  ui.click("listen-quotes-low");
  EXPECT_TRUE(ui.waitForText("listen-quotes-note", "Only long, close quotes."));
  ui.click("listen-panel-settings");
  EXPECT_TRUE(ui.waitForGone("heard-menu-panel"));
  EXPECT_EQ(settingsOpened, 1);
}

// Goes through speech files, input and trial in turn. The download need not finish for the later
// pages to open, so its progress follows along in a small line.
TEST_F(ListenViews, SetUpWalksThePagesFromTheFooter) {
  listen.start();
  listen.openSetup();
  int chosen = 0;
  // Stands in for the folder dialog and answers at once with two spaces. The count shows that the
  // dialog was asked for, so the missing import request is due to the blank answer and not to a
  // dead button.
  ui.show(listenSetupView(listen, [&](const std::function<void(const QString&)>& done) {
            ++chosen;
            done("  ");
          }),
          {listenSetupWidth, 520});
  ASSERT_TRUE(ui.waitFor("listen-setup"));
  EXPECT_EQ(ui.text("listen-download"), "Continue");
  EXPECT_EQ(ui.text("listen-setup-step-0"), "Speech files, current step");
  EXPECT_EQ(ui.text("listen-setup-step-1"), "Microphone, to come");
  ui.screenshot("listen-setup-speech-files");
  // A folder of spaces sends nothing.
  ui.click("listen-import");
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(std::ranges::count(core.kinds(), pb::Request::kImportListenModels), 0);

  // Scripted just before the click that needs it. Its progress of 0.2 is the 20% expected on the
  // next page.
  core.answers[pb::Request::kDownloadListenModels] = [](const pb::Request&) {
    return message<pb::Response>("download_listen_models { status { state: STATE_DOWNLOADING progress: 0.2 } }");
  };
  ui.click("listen-download");
  // This desktop grants the microphone, so the input page comes next.
  ASSERT_TRUE(ui.waitFor("listen-input-device"));
  EXPECT_EQ(ui.text("listen-setup-step-0"), "Speech files, done");
  EXPECT_TRUE(ui.text("listen-download-mini").contains("Downloading speech files · 20%"));
  // The desk has 2 channels, so the button waits until one of them, or the mix, has been chosen.
  // Its text then names the choice.
  EXPECT_FALSE(ui.isEnabled("listen-use-input"));
  ui.screenshot("listen-setup-input");
  ui.click("listen-channel-2");
  EXPECT_TRUE(ui.isSelected("listen-channel-2"));
  EXPECT_EQ(ui.text("listen-use-input"), "Use channel 2");
  ui.click("listen-use-mix");
  EXPECT_EQ(ui.text("listen-use-input"), "Mix all channels");
  ui.click("listen-use-input");
  ASSERT_TRUE(ui.waitFor("listen-try-status"));
  EXPECT_EQ(ui.text("listen-try-status"), "Ready. The microphone is open, and no sound has arrived yet.");
  ui.screenshot("listen-setup-try-it");
  ui.click("listen-done");
  EXPECT_FALSE(listen.isDialogOpen());
  EXPECT_EQ(listen.phase(), ListenPhase::on);
}

// Covers what the pane shows for a status, the question before the speech files are removed, and
// the switch. Cloud is turned off first, so the subtitle names this computer and neither the cloud
// time nor the privacy row is there.
TEST_F(ListenViews, SettingsPaneFollowsTheModelAndAsksBeforeRemoving) {
  startOn();
  listen.setCloud(false);
  ui.show(settingsDrawerView({listenPane(listen)}, {}, [] {}), {900, 760});
  ASSERT_TRUE(ui.waitFor("listen-settings-row"));
  EXPECT_EQ(ui.text("listen-settings-row-subtitle"), worded("Listening on this Mac · about 2 s"));
  EXPECT_FALSE(ui.exists("listen-settings-cloud-time-row"));
  EXPECT_FALSE(ui.exists("listen-settings-privacy"));
  EXPECT_TRUE(ui.exists("listen-settings-files-more"));
  ui.screenshot("listen-settings");

  // 5400 seconds are 1.5 hours. The row for cloud time appears once a status carries the time
  // left, even with cloud turned off.
  status("state: STATE_LISTENING engine: ENGINE_THIS_COMPUTER speech_files_installed: true speech_files_bytes: "
         "654000000 cloud_seconds_left: 5400");
  ASSERT_TRUE(ui.waitForText("listen-settings-cloud-time", "1.5 h left this month"));

  // The first click opens the menu that holds the second button. Cancelling must send no removal,
  // which the count of requests checks below.
  ui.click("listen-settings-files-more").click("listen-settings-files-remove");
  ASSERT_TRUE(ui.waitFor("listen-settings-files-confirm"));
  ui.screenshot("listen-settings-remove");
  ui.click("listen-settings-files-confirm-cancel");
  ASSERT_TRUE(ui.waitForGone("listen-settings-files-confirm"));
  EXPECT_EQ(std::ranges::count(core.kinds(), pb::Request::kRemoveListenModels), 0);

  // Paused counts as on; the switch turns it off.
  listen.togglePause();
  ui.click("listen-settings-switch");
  EXPECT_FALSE(listen.isPaused());
  EXPECT_FALSE(listen.isEnabled());
  EXPECT_TRUE(ui.waitForText("listen-settings-row-subtitle", ListenModel::offDescription));
}

}  // namespace
}  // namespace qlm
