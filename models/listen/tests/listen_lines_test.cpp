/*
 * Checks the words and flags that the Listen model offers its surfaces: sizes and hours, the strip
 * header, the panel and settings lines, the dock row during set-up, the speech files controls and
 * the settings search. A status pushed through event() reaches the model directly, while commands
 * such as download() go out through the scripted core, whose record of requests is checked too.
 * Each fixture test starts with a new model and a microphone already granted.
 */
#include <gtest/gtest.h>

#include "models/listen/tests/listen_fixture.h"

namespace qlm {
namespace {

TEST(ListenTexts, SizesAndCloudTime) {
  // Units are decimal. The change to GB comes where rounding would otherwise give 1000 MB:
  // 999,499,999 bytes is 999 MB, and one byte more is 1.0 GB.
  const std::pair<std::uint64_t, QString> sizes[] = {{0, "0 MB"},
                                                     {654'000'000, "654 MB"},
                                                     {999'499'999, "999 MB"},
                                                     {999'500'000, "1.0 GB"},
                                                     {1'200'000'000, "1.2 GB"},
                                                     {12'460'000'000, "12.5 GB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(ListenModel::size(bytes), text) << bytes;
  // Below ten, hours have one decimal, dropped when it is zero: 5,400 seconds is 1.5 and 7,200 is
  // 2. Above that they are whole: 35,999 is just under ten and rounds up to it, and 37,800 is 10.5
  // and shows 11.
  const std::pair<std::uint64_t, QString> times[] = {{0, "0 h left this month"},
                                                     {5'400, "1.5 h left this month"},
                                                     {7'200, "2 h left this month"},
                                                     {35'999, "10 h left this month"},
                                                     {37'800, "11 h left this month"}};
  for (const auto& [seconds, text] : times) EXPECT_EQ(ListenModel::cloudTimeText(seconds), text) << seconds;
  EXPECT_EQ(ListenModel::sensitivityTitle("low"), "Fewer");
  EXPECT_EQ(ListenModel::sensitivityTitle("medium"), "Normal");
  EXPECT_EQ(ListenModel::sensitivityNote("high"), "Shorter quotes too. More to dismiss.");
}

TEST_F(ListenTest, LinesForEachState) {
  // Gives any set_listen request made along the way a proper status, where an unscripted one would
  // be refused.
  setListenAnswers("state: STATE_READY");
  inputsAre("inputs { id: 'desk' name: 'Desk mixer' channels: 2 is_default: true }");
  // Fetches the scripted input, whose name the header shows.
  model.listInputs();
  struct Case {
    std::string status;
    bool enabled;
    bool paused;
    bool cloud;
    QString header;
    bool headerAttention;
    ListenLine panel;
    ListenLine settings;
  };
  // One model runs through the cases in order. With the cloud chosen, hearing on this computer is
  // drawn as a problem, and the reason given depends on whether cloud_seconds_left is absent or
  // present as 0. A pause hides the lost input from the panel and settings lines but not from the
  // header. Missing speech files are a problem in those two lines, yet not in the header.
  const Case cases[] = {
      {"state: STATE_OFF",
       false,
       false,
       true,
       "Listening · Desk mixer",
       false,
       {"Off"},
       {"Verses appear in the Scripture dock as they're read."}},
      {"state: STATE_LISTENING engine: ENGINE_CLOUD",
       true,
       false,
       true,
       "Listening · Desk mixer",
       false,
       {"Listening · about 0.7 s"},
       {"Listening in the cloud · about 0.7 s"}},
      {"state: STATE_READY engine: ENGINE_THIS_COMPUTER",
       true,
       false,
       false,
       "Listening · Desk mixer",
       false,
       {"Listening · about 2 s"},
       {"Listening on this computer · about 2 s"}},
      {"state: STATE_LISTENING engine: ENGINE_THIS_COMPUTER",
       true,
       false,
       true,
       "Listening · Desk mixer",
       false,
       {"On this computer for now · no internet", true},
       {"On this computer · no internet", true}},
      {"state: STATE_LISTENING engine: ENGINE_THIS_COMPUTER cloud_seconds_left: 0",
       true,
       false,
       true,
       "Listening · Desk mixer",
       false,
       {"On this computer for now · cloud hours used up", true},
       {"On this computer · cloud hours used up", true}},
      {"state: STATE_LISTENING",
       true,
       false,
       true,
       "Listening · Desk mixer",
       false,
       {"Listening"},
       {"Listening"}},
      {"state: STATE_UNAVAILABLE reason: REASON_INPUT_LOST",
       true,
       true,
       true,
       "Lost the desk input. Waiting for it to come back.",
       true,
       {"Paused"},
       {"Paused"}},
      {"state: STATE_UNAVAILABLE reason: REASON_NO_INPUT",
       true,
       false,
       true,
       "No microphone found. Plug one in, or pick another input.",
       true,
       {"No microphone found. Plug one in, or pick another input.", true},
       {"No microphone found. Plug one in, or pick another input.", true}},
      {"state: STATE_NEEDS_MODELS",
       true,
       false,
       true,
       "Listen needs its speech files. Download them, or import them from a folder.",
       false,
       {"Listen needs its speech files. Download them, or import them from a folder.", true},
       {"Listen needs its speech files. Download them, or import them from a folder.", true}},
  };
  for (const auto& c : cases) {
    // Switch and pause as the case asks, then let the status arrive.
    model.isEnabled = c.enabled && !c.paused;
    model.isPaused = c.paused;
    model.isCloudOn = c.cloud;
    event(c.status);
    // Set again so that the texts are read with the switch as the case asks, whatever handling the
    // event did to it.
    model.isEnabled = c.enabled && !c.paused;
    EXPECT_EQ(model.stripHeader(), c.header) << c.status;
    EXPECT_EQ(model.stripHeaderIsAttention(), c.headerAttention) << c.status;
    EXPECT_EQ(model.panelStatus(), c.panel) << c.status;
    EXPECT_EQ(model.settingsStatus(), c.settings) << c.status;
  }
}

TEST_F(ListenTest, TheDockRowWhileSettingUp) {
  // Scripts an empty list, so a request for the inputs during set-up is not refused.
  inputsAre("");
  model.openSetup();
  event("state: STATE_DOWNLOADING progress: 0.426");
  // Progress is rounded to whole hundredths, 0.426 to 0.43, so the bar and the 43% in the text
  // agree.
  EXPECT_EQ(model.progress(), 0.43);
  EXPECT_EQ(model.row(), (ListenRow{.kind = ListenRow::Kind::resuming,
                                    .available = true,
                                    .text = "Setting up Listen · 43%",
                                    .progress = 0.43}));
  // Once the files are ready there is no figure to show, so the bar goes. With Listen off, only
  // the title is left of the text.
  event("state: STATE_READY");
  EXPECT_EQ(model.row().text, "Setting up Listen · Speech files ready");
  EXPECT_FALSE(model.row().progress);
  event("state: STATE_OFF");
  EXPECT_EQ(model.row().text, "Setting up Listen");
  // Going on air takes away the way to continue set-up.
  model.setOnAir(true);
  EXPECT_FALSE(model.row().available);
}

TEST_F(ListenTest, SpeechFilesFlagsAndNotes) {
  event("state: STATE_OFF speech_files_installed: true speech_files_bytes: 654000000");
  EXPECT_TRUE(model.showsSpeechFilesMenu());
  EXPECT_EQ(model.removeSpeechFilesTitle(), "Remove speech files (654 MB)");
  EXPECT_EQ(model.offlineSpeechNote(), "Used when the cloud can't be reached. 654 MB.");
  EXPECT_EQ(model.speechFilesNote(), "For when the cloud can't be reached · 654 MB");
  EXPECT_EQ(model.offlineSpeechValue(), "Downloaded");

  // The cloud chosen, this computer hearing instead: the files are in use and not offered for removal.
  event("state: STATE_LISTENING engine: ENGINE_THIS_COMPUTER speech_files_installed: true");
  EXPECT_TRUE(model.isOfflineSpeechInUse());
  EXPECT_FALSE(model.showsSpeechFilesMenu());
  EXPECT_EQ(model.offlineSpeechNote(), "In use now: the cloud can't be reached.");
  // Asking is ignored while the files are in use, so no confirmation opens.
  model.askRemoveSpeechFiles();
  EXPECT_FALSE(model.isConfirmingRemove());
  // This computer by choice: removal is offered.
  model.isCloudOn = false;
  EXPECT_TRUE(model.showsSpeechFilesMenu());

  // A running download can be cancelled but is not offered a second time.
  event("state: STATE_DOWNLOADING progress: 0.42 speech_files_bytes: 654000000");
  EXPECT_TRUE(model.canCancelDownload());
  EXPECT_FALSE(model.showsSpeechFilesDownload());
  EXPECT_EQ(model.offlineSpeechNote(), "Downloading speech files · 42%");
  EXPECT_EQ(model.offlineSpeechValue(), "Downloading");
  // The new status replaces the old one whole. With neither the installed flag nor a size in it,
  // the download is offered again and the removal title loses its "(654 MB)".
  event("state: STATE_OFF");
  EXPECT_TRUE(model.showsSpeechFilesDownload());
  EXPECT_EQ(model.offlineSpeechNote(), "Not downloaded. Without it Listen needs the cloud.");
  EXPECT_EQ(model.removeSpeechFilesTitle(), "Remove speech files");
  // No download is running, so there is nothing to cancel and no request goes out.
  model.cancelDownload();
  EXPECT_EQ(sent(pb::Request::kCancelListenDownload), 0);
}

TEST_F(ListenTest, RemovingAsksFirst) {
  engineSays("state: STATE_NEEDS_MODELS");
  event("state: STATE_OFF speech_files_installed: true");
  // Confirming without having asked sends nothing. The request goes out once, after
  // askRemoveSpeechFiles() has opened the confirmation.
  model.confirmRemoveSpeechFiles();
  EXPECT_EQ(sent(pb::Request::kRemoveListenModels), 0);
  model.askRemoveSpeechFiles();
  EXPECT_TRUE(model.isConfirmingRemove());
  model.confirmRemoveSpeechFiles();
  EXPECT_FALSE(model.isConfirmingRemove());
  EXPECT_EQ(sent(pb::Request::kRemoveListenModels), 1);
  // Taken from the engine's reply to the removal, as no event follows it here.
  EXPECT_EQ(model.status().state(), pb::ListenStatus::STATE_NEEDS_MODELS);
}

TEST_F(ListenTest, AnEngineWithoutSpeechFilesSaysSo) {
  core.answers[pb::Request::kDownloadListenModels] = [](const pb::Request&) {
    pb::Response response;
    response.set_status(pb::Response::QLM_ERR_UNIMPLEMENTED);
    return response;
  };
  inputsAre("");
  // The refusal is worded by its code: unimplemented, on a download, gives the notice about speech
  // files. The model still ends on the input page, so the refusal does not hold set-up back.
  model.download();
  EXPECT_EQ(model.notice(), "This version of Quillmere cannot fetch or import the speech files yet.");
  EXPECT_EQ(model.page(), ListenSetupPage::input);
  // Other requests refused so say it in general words.
  core.answers[pb::Request::kSetListen] = core.answers[pb::Request::kDownloadListenModels];
  // The microphone is granted by default, so no prompt comes first and the request meets the
  // copied refusal.
  model.setEnabled(true);
  EXPECT_EQ(model.notice(), "Listen did not finish that. Try again.");
}

TEST_F(ListenTest, SettingsSearchRowsAndFlips) {
  // Scripts both the reading and the writing of settings, with nothing stored. The first flip
  // below needs its write accepted.
  settingsAre({});
  const auto ids = [&] {
    QStringList all;
    for (const auto& row : model.settingsSearchRows()) all << row.id;
    return all;
  };
  EXPECT_EQ(ids(),
            (QStringList{"listen", "listen-microphone", "listen-quotes", "listen-cloud", "listen-offline"}));
  EXPECT_EQ(model.settingsSearchRows()[1].value, "");
  // A cloud time of 0 is still a known time, so it gets a row of its own at index 4; without the
  // field there are five rows.
  event("state: STATE_OFF cloud_seconds_left: 0");
  EXPECT_EQ(ids().size(), 6);
  EXPECT_EQ(model.settingsSearchRows()[4].value, "0 h left this month");

  // The cloud starts on, so the first flip turns it off and writes "off" to the engine.
  EXPECT_EQ(model.flipSetting("listen-cloud").kind, SettingsFlip::Kind::flipped);
  EXPECT_FALSE(model.isCloudOn());
  EXPECT_EQ(core.sent.back().set_settings().settings().at("listen.cloud"), "off");
  // With writes refused, a flip carries the notice text back to the caller, and choosing a
  // sensitivity answers false.
  core.refuse(pb::Request::kSetSettings);
  EXPECT_EQ(model.flipSetting("listen-cloud"),
            (SettingsFlip{SettingsFlip::Kind::refused, "Listen did not finish that. Try again."}));
  EXPECT_FALSE(model.chooseSensitivity("medium"));

  // Paused counts as on: flipping turns it off.
  setListenAnswers("state: STATE_READY");
  bool cleared = false;
  model.onTurnedOff = [&] { cleared = true; };
  model.isPaused = true;
  EXPECT_EQ(model.flipSetting("listen").kind, SettingsFlip::Kind::flipped);
  EXPECT_FALSE(model.isPaused());
  EXPECT_TRUE(cleared);
  // On before the system has asked about the microphone: flipped while the prompt is up.
  microphone.answer = MicrophonePermission::undetermined;
  // The prompt is left unanswered: one question waits in `asked`, and the flip reports success
  // without waiting for it.
  EXPECT_EQ(model.flipSetting("listen").kind, SettingsFlip::Kind::flipped);
  EXPECT_EQ(microphone.asked.size(), 1U);
  // An id that is not one of the Listen rows is answered with notHere, which is distinct from a
  // refusal.
  EXPECT_EQ(model.flipSetting("phones-remote").kind, SettingsFlip::Kind::notHere);
}

}  // namespace
}  // namespace qlm
