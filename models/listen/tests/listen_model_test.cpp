/*
 * Drives a ListenModel against a scripted engine, microphone and preference store, and checks what
 * comes out: the phase, the switch, the notices, the stored keys and the requests sent. A test
 * scripts the replies first, then calls the model, then reads its state or the requests that core
 * recorded. The order matters, since a reply must be in place before the call that asks for it.
 * Set-up progress passes through two preference keys, one for the open page and one for having
 * been set up before, so several tests check the store as well as the model.
 */
#include "models/listen/listen_model.h"

#include <gtest/gtest.h>

#include "models/listen/tests/listen_fixture.h"

namespace qlm {
namespace {

TEST_F(ListenTest, AFreshInstallOffersListen) {
  engineSays("state: STATE_OFF");
  settingsAre({});
  model.start();
  EXPECT_EQ(model.phase(), ListenPhase::offer);
  EXPECT_TRUE(model.isCloudOn());
  EXPECT_EQ(model.sensitivity(), "normal");
  EXPECT_EQ(model.row(), (ListenRow{.kind = ListenRow::Kind::offer, .available = true}));
  EXPECT_EQ(core.kinds(), (std::vector{pb::Request::kGetListenStatus, pb::Request::kGetSettings}));
  // A second start asks nothing more: the count stays at the two requests above.
  model.start();
  EXPECT_EQ(core.sent.size(), 2U);
}

TEST_F(ListenTest, StoredSettingsAreReadAtStart) {
  struct Case {
    std::map<std::string, std::string> settings;
    bool cloud;
    QString sensitivity;
    ListenPhase phase;
  };
  // Reading is strict. Only the lower-case "off" turns the cloud off here, while "OFF" and "no"
  // leave it on, and the sensitivity "medium" falls back to "normal". In the first row a stored
  // listen.enabled is enough to count as set up, even though its value is "false" and the engine
  // is off.
  const Case cases[] = {
      {{{"listen.enabled", "false"}}, true, "normal", ListenPhase::on},
      {{{"listen.cloud", "OFF"}}, true, "normal", ListenPhase::offer},
      {{{"listen.cloud", "no"}}, true, "normal", ListenPhase::offer},
      {{{"listen.cloud", "off"}, {"listen.sensitivity", "high"}}, false, "high", ListenPhase::offer},
      {{{"listen.sensitivity", "medium"}}, true, "normal", ListenPhase::offer},
  };
  for (const auto& [settings, cloud, sensitivity, phase] : cases) {
    // Each row gets its own core and store, because start can write the set-up flag and a shared
    // store would carry it into the next row.
    ListenCore fresh;
    Preferences store;
    ListenModel listen(fresh, microphone, store);
    core.answers.clear();
    settingsAre(settings);
    engineSays("state: STATE_OFF");
    // The fixture's helpers script the shared core, so their answers are copied to the one this
    // model asks.
    fresh.answers = core.answers;
    listen.start();
    EXPECT_EQ(listen.isCloudOn(), cloud);
    EXPECT_EQ(listen.sensitivity(), sensitivity);
    EXPECT_EQ(listen.phase(), phase);
    EXPECT_EQ(store.flag(ListenModel::setUpBeforeKey).value_or(false), phase == ListenPhase::on);
  }
}

// The constructor alone restores the half-finished set-up: page 2 is the input page. Then start
// learns that the engine is already listening, which outranks the stored page, so the phase
// becomes on and the page key is removed.
TEST_F(ListenTest, AnEnabledEngineAtStartMeansSetUp) {
  preferences.set(ListenModel::setupPageKey, 2);
  ListenModel resumed(core, microphone, preferences);
  EXPECT_EQ(resumed.phase(), ListenPhase::settingUp);
  EXPECT_EQ(resumed.page(), ListenSetupPage::input);
  engineSays("state: STATE_LISTENING engine: ENGINE_CLOUD", true);
  settingsAre({});
  inputsAre("inputs { id: 'desk' name: 'Desk mixer' channels: 2 is_default: true }");
  resumed.start();
  EXPECT_EQ(resumed.phase(), ListenPhase::on);
  EXPECT_TRUE(resumed.isEnabled());
  EXPECT_FALSE(preferences.number(ListenModel::setupPageKey));
  // The inputs were listed by start itself; the test never calls listInputs.
  EXPECT_EQ(resumed.inputs().size(), 1U);
  EXPECT_EQ(resumed.row().kind, ListenRow::Kind::strip);
}

TEST_F(ListenTest, AStoredPageOutsideTheDialogIsIgnored) {
  // Two numbers outside the pages and one that is not whole. Each is dropped, so the phase comes
  // from the set-up flag and the page is the first one.
  for (const double stored : {7.0, -1.0, 1.5}) {
    Preferences store;
    store.set(ListenModel::setupPageKey, stored);
    store.set(ListenModel::setUpBeforeKey, true);
    ListenModel listen(core, microphone, store);
    EXPECT_EQ(listen.phase(), ListenPhase::on) << stored;
    EXPECT_EQ(listen.page(), ListenSetupPage::speechFiles) << stored;
  }
}

// The missing files show up only in the engine's answer to switching on. The model then takes the
// switch back with a second request and opens the dialog at the page for the files.
TEST_F(ListenTest, StartingWithoutSpeechFilesOpensSetUp) {
  setListenAnswers("state: STATE_NEEDS_MODELS");
  inputsAre("");
  model.startListening();
  EXPECT_EQ(model.phase(), ListenPhase::settingUp);
  EXPECT_TRUE(model.isDialogOpen());
  EXPECT_EQ(model.page(), ListenSetupPage::speechFiles);
  // The page is stored as its number, so 0 is a real stored page and differs from a missing key.
  EXPECT_EQ(preferences.number(ListenModel::setupPageKey), 0);
  // Switched on, then off again.
  EXPECT_EQ(sent(pb::Request::kSetListen), 2);
  EXPECT_FALSE(model.isEnabled());
}

TEST_F(ListenTest, StartingWithSpeechFilesEndsSetUp) {
  // Preparing already counts as having the files, so set-up ends without waiting for the ready
  // state.
  setListenAnswers("state: STATE_PREPARING");
  inputsAre("");
  model.openSetup();
  EXPECT_TRUE(model.isDialogOpen());
  EXPECT_EQ(model.phase(), ListenPhase::settingUp);
  model.startListening();
  EXPECT_EQ(model.phase(), ListenPhase::on);
  EXPECT_FALSE(model.isDialogOpen());
  EXPECT_TRUE(model.isEnabled());
  EXPECT_EQ(preferences.flag(ListenModel::setUpBeforeKey), true);
  EXPECT_FALSE(preferences.number(ListenModel::setupPageKey));
  // In phase on, set-up does not open again.
  model.openSetup();
  EXPECT_FALSE(model.isDialogOpen());
}

TEST_F(ListenTest, TheMicrophoneIsAskedForBeforeSwitchingOn) {
  setListenAnswers("state: STATE_READY");
  inputsAre("");
  microphone.answer = MicrophonePermission::undetermined;
  model.startListening();
  EXPECT_EQ(sent(pb::Request::kSetListen), 0);
  // The grant below answers this question, so the test stops here if none was asked.
  ASSERT_EQ(microphone.asked.size(), 1U);
  microphone.grant(true);
  // The grant alone completes the switch; startListening is not called a second time.
  EXPECT_TRUE(model.isEnabled());
  EXPECT_EQ(model.permission(), MicrophonePermission::granted);
}

TEST_F(ListenTest, NotWhileLiveWhenTheSystemWouldAsk) {
  setListenAnswers("state: STATE_READY");
  model.setOnAir(true);
  microphone.answer = MicrophonePermission::undetermined;
  EXPECT_FALSE(model.setEnabled(true));
  EXPECT_EQ(model.notice(),
            "Listen can be switched on once nothing is live. The system asks about the microphone first.");
  EXPECT_EQ(sent(pb::Request::kSetListen), 0);
  // Still on air. With the permission settled no system prompt can appear, so the same call now
  // succeeds and clears the notice.
  microphone.answer = MicrophonePermission::granted;
  EXPECT_TRUE(model.setEnabled(true));
  EXPECT_FALSE(model.notice());
}

TEST_F(ListenTest, RefusalsAndFailuresAreShownInListensWords) {
  EXPECT_FALSE(model.setEnabled(true));
  EXPECT_EQ(model.notice(), "Listen did not finish that. Try again.");
  model.downloadSpeechFiles();
  EXPECT_EQ(model.notice(), "Listen did not finish that. Try again.");
  // An exception from the core is told apart from a refusal: the notice says that Listen did not
  // respond, not that it did not finish.
  core.answers[pb::Request::kDownloadListenModels] = [](const pb::Request&) -> pb::Response {
    throw CoreError(CoreError::Kind::busy, "busy");
  };
  model.downloadSpeechFiles();
  EXPECT_EQ(model.notice(), "Listen did not respond. Try again.");
}

TEST_F(ListenTest, AStatusMovesTheSwitchByItsState) {
  // An empty second value means that the status leaves the switch where it was. The last row is a
  // state number without a name, which counts as on, unlike STATE_UNSPECIFIED.
  const std::pair<std::string, std::optional<bool>> cases[] = {
      {"state: STATE_OFF", false},
      {"state: STATE_PREPARING", true},
      {"state: STATE_UNAVAILABLE reason: REASON_INPUT_LOST", true},
      {"state: STATE_DOWNLOADING", std::nullopt},
      {"state: STATE_NEEDS_MODELS", std::nullopt},
      {"state: STATE_UNAVAILABLE reason: REASON_MODELS_INVALID", std::nullopt},
      {"state: STATE_UNSPECIFIED", std::nullopt},
      {"state: 42", true},
  };
  for (const auto& [status, enabled] : cases) {
    // Both starting positions are needed to tell "unchanged" from a fixed value. STATE_DOWNLOADING
    // gives true after ready and false after off, while STATE_PREPARING gives true after both.
    for (const bool before : {false, true}) {
      event(before ? "state: STATE_READY" : "state: STATE_OFF");
      event(status);
      EXPECT_EQ(model.isEnabled(), enabled.value_or(before)) << status << " after " << before;
    }
  }
}

TEST_F(ListenTest, PausingAskedTheEngineFirst) {
  setListenAnswers("state: STATE_LISTENING");
  EXPECT_TRUE(model.setEnabled(true));
  model.togglePause();
  EXPECT_TRUE(model.isPaused());
  EXPECT_EQ(model.stripHeader(), "Paused");
  // A refused resume leaves the model paused, so the flag follows the engine's answer and not the
  // call.
  core.refuse(pb::Request::kSetListen);
  model.togglePause();
  EXPECT_TRUE(model.isPaused());
  EXPECT_EQ(model.notice(), "Listen did not finish that. Try again.");
}

TEST_F(ListenTest, SourcesFromTheInputs) {
  inputsAre(
      "inputs { id: 'one' name: 'USB' channels: 1 } inputs { id: 'none' name: 'Line' channels: 0 }"
      "inputs { id: 'desk' name: 'Desk mixer' channels: 4 is_default: true }");
  model.listInputs();
  QStringList titles;
  for (const auto& source : model.sources()) titles << source.title;
  // An input with several channels is listed once as a whole and once for each channel, so the
  // mixer gives 1 + 4 titles. With one channel or none there is just the whole input, which makes
  // seven in all.
  EXPECT_EQ(titles, (QStringList{"USB", "Line", "Desk mixer", "Desk mixer, channel 1",
                                 "Desk mixer, channel 2", "Desk mixer, channel 3", "Desk mixer, channel 4"}));
  // A chosen input that is gone gives way to the default one.
  model.chooseInput("gone");
  EXPECT_EQ(model.chosenInput()->id(), "desk");
  EXPECT_EQ(model.channelChoices(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  setListenAnswers("state: STATE_READY");
  model.chooseSource({"desk", 3, "Desk mixer, channel 3"});
  EXPECT_EQ(model.channelLabel(), "Desk mixer, channel 3");
  EXPECT_EQ(model.source()->title, "Desk mixer, channel 3");
  // Not listening: nothing is sent.
  EXPECT_EQ(sent(pb::Request::kSetListen), 0);
}

TEST_F(ListenTest, ChoosingAChannelOnTheInputPage) {
  inputsAre("inputs { id: 'desk' name: 'Desk mixer' channels: 2 }");
  setListenAnswers("state: STATE_READY");
  model.openSetup();
  model.chooseInput("desk");
  // The mixer has two channels, so 5 is not taken and the button keeps its wording for no pick.
  model.pickChannel(5);
  EXPECT_FALSE(model.pickedChannel());
  EXPECT_EQ(model.useChannelTitle(), "Use this input");
  model.pickChannel(2);
  EXPECT_EQ(model.useChannelTitle(), "Use channel 2");
  // Channel 0 is a pick of its own, the mix of all channels, and not the same as no pick.
  model.pickChannel(0);
  EXPECT_EQ(model.useChannelTitle(), "Mix all channels");
  model.pickChannel(2);
  model.usePickedChannel();
  EXPECT_EQ(model.channel(), 2U);
  // On another kind of request set_listen() would return an empty default message, so the kind is
  // asserted before its fields are read.
  ASSERT_EQ(core.sent.back().kind_case(), pb::Request::kSetListen);
  EXPECT_EQ(core.sent.back().set_listen().channel(), 2U);
  EXPECT_EQ(core.sent.back().set_listen().input_id(), "desk");
  EXPECT_EQ(model.page(), ListenSetupPage::tryIt);
  // Using the channel also moves set-up on, and the new page is stored at once as number 3.
  EXPECT_EQ(preferences.number(ListenModel::setupPageKey), 3);
}

}  // namespace
}  // namespace qlm
