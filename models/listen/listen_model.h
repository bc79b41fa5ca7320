// Listen as the operator sees it: what the engine last said of it, the operator's choices (input,
// channel, the cloud or this computer, how eager uncited-quote suggestions are), the microphone
// permission, whether anything is on air, the first-run offer and set-up, the speech files, the
// settings and their search rows, and the words every Listen surface shows. Each action is one
// request to the engine. Suggestions are the heard strip's. One for the application's run; main
// thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/chrome/settings_search.h"
#include "models/client/core_client.h"
#include "models/listen/listen_status_text.h"
#include "models/listen/microphone_access.h"
#include "platform/published.h"

namespace qlm {

class Preferences;

enum class ListenPhase : std::uint8_t { offer, settingUp, on };

enum class ListenSetupPage : std::uint8_t { speechFiles = 0, microphone = 1, input = 2, tryIt = 3 };

inline constexpr ListenSetupPage listenSetupPages[] = {ListenSetupPage::speechFiles,
                                                       ListenSetupPage::microphone, ListenSetupPage::input,
                                                       ListenSetupPage::tryIt};
[[nodiscard]] QString title(ListenSetupPage page);
// Only 0 to 3 name a page.
[[nodiscard]] std::optional<ListenSetupPage> listenSetupPage(qint64 raw);

// One choice of what Listen hears.
struct ListenSource {
  QString inputID;
  // 1-based; 0 mixes every channel.
  std::uint32_t channel = 0;
  QString title;

  bool operator==(const ListenSource&) const = default;
};

// Texts below that name the platform ("This Mac", "macOS") pass through `worded` before they are
// shown; the model's own lines already have.
class ListenModel : public QObject {
 public:
  static constexpr auto enabledKey = "listen.enabled";
  static constexpr auto cloudKey = "listen.cloud";
  static constexpr auto sensitivityKey = "listen.sensitivity";
  static constexpr const char* sensitivityLevels[] = {"low", "normal", "high"};
  static constexpr auto defaultSensitivity = "normal";
  static constexpr auto setUpBeforeKey = "listen.ui.setUpBefore";
  static constexpr auto setupPageKey = "listen.ui.setupPage";

  static constexpr auto listenTitle = "Listen";
  static constexpr auto coreUnreachableNotice = "Listen did not respond. Try again.";
  static constexpr auto genericFailureNotice = "Listen did not finish that. Try again.";
  static constexpr auto modelsUnavailableNotice =
      "This version of Quillmere cannot fetch or import the speech files yet.";
  static constexpr auto notWhileLiveNotice =
      "Listen can be switched on once nothing is live. macOS asks about the microphone first.";

  // The offer and the set-up dialog.
  static constexpr auto offerText = "Hear verses as they're read";
  static constexpr auto setUpListenTitle = "Set up Listen";
  static constexpr auto afterServiceTitle = "After the service";
  static constexpr auto startListeningTitle = "Start listening";
  static constexpr auto resumeTitle = "Setting up Listen";
  static constexpr auto liveNote = "Available when nothing is live";
  static constexpr auto speechFilesTitle = "Speech files";
  static constexpr auto microphoneTitle = "Microphone";
  static constexpr auto openPrivacyTitle = "Open Privacy settings";
  static constexpr auto mixAllChannelsTitle = "Mix all channels";

  // The speech files.
  static constexpr auto offlineSpeechTitle = "Offline speech";
  static constexpr auto offlineInUseNote = "In use now: the cloud can't be reached.";
  static constexpr auto offlineUsedWhen = "Used when the cloud can't be reached.";
  static constexpr auto offlineNotDownloaded = "Not downloaded. Without it Listen needs the cloud.";
  static constexpr auto removeSpeechFilesConfirm =
      "Remove the speech files? Listen needs the cloud until they are downloaded again.";
  static constexpr auto removeTitle = "Remove";
  static constexpr auto cancelTitle = "Cancel";
  static constexpr auto downloadTitle = "Download";
  static constexpr auto downloadingValue = "Downloading";
  static constexpr auto downloadedValue = "Downloaded";
  static constexpr auto notDownloadedValue = "Not downloaded";

  // The settings.
  static constexpr auto quotesTitle = "Uncited quotes";
  static constexpr auto cloudTitle = "Hear in the cloud";
  static constexpr auto cloudNote = "Faster. Sound goes to AssemblyAI while Listen runs.";
  static constexpr auto cloudTimeTitle = "Cloud this month";
  static constexpr auto cloudChoiceTitle = "Cloud · fastest";
  static constexpr auto localChoiceTitle = "This Mac only";
  static constexpr auto settingsLinkTitle = "Listen settings";
  static constexpr auto offDescription = "Verses appear in the Scripture dock as they're read.";

  // The status lines.
  static constexpr auto lostHeader = "Lost the desk input. Waiting for it to come back.";
  static constexpr auto pausedHeader = "Paused";

  ListenModel(CoreClient& core, MicrophoneAccess& microphone, Preferences& store);

  Published<ListenPhase> phase;
  Published<bool> isDialogOpen{false};
  Published<ListenSetupPage> page{ListenSetupPage::speechFiles};
  Published<pb::ListenStatus> status;
  // Switched on in the engine, as last answered or reported.
  Published<bool> isEnabled{false};
  // The operator paused: the engine is off, the choice of input stays.
  Published<bool> isPaused{false};
  Published<std::vector<pb::AudioInput>> inputs;
  // Empty means the system's default input.
  Published<QString> inputID;
  Published<std::uint32_t> channel{0};
  // Picked on the set-up dialog's input page and not yet applied.
  Published<std::optional<std::uint32_t>> pickedChannel;
  Published<QString> sensitivity{QString(defaultSensitivity)};
  Published<bool> isCloudOn{true};
  Published<MicrophonePermission> permission;
  Published<bool> isOnAir{false};
  // The last refusal or failure, in the model's own words.
  Published<std::optional<QString>> notice;
  Published<bool> isConfirmingRemove{false};

  // Called after the operator turns Listen off; the shell clears the heard strip with it.
  std::function<void()> onTurnedOff;
  std::function<void()> onOpenSettings;

  // Subscribes, then reads the status, the settings and, when on, the inputs. Throws what
  // subscribing throws. A second call does nothing.
  void start();
  void stop();
  [[nodiscard]] bool isStarted() const { return started_; }
  // What the subscription does with each event.
  void handle(const pb::Event& event);

  // Switching. `setEnabled` answers whether the engine answered.
  bool setEnabled(bool on);
  void startListening();
  void setListening(bool on);
  void turnOff();
  void togglePause();
  void setOnAir(bool onAir);
  void openSettings();

  // Inputs and sources.
  void listInputs();
  void chooseSource(const ListenSource& source);
  [[nodiscard]] bool canEnable() const;
  [[nodiscard]] std::optional<pb::AudioInput> chosenInput() const;
  [[nodiscard]] std::vector<std::uint32_t> channelChoices() const;
  [[nodiscard]] std::vector<ListenSource> sources() const;
  [[nodiscard]] std::optional<ListenSource> source() const;

  // The two settings it writes; each answers whether it was written.
  bool setCloud(bool on);
  bool chooseSensitivity(const QString& level);

  // Set-up.
  void openSetup();
  void closeSetup();
  void finishSetup();
  void download();
  void importModels(const QString& folder);
  void askForMicrophone();
  void openMicrophoneSettings();
  void chooseInput(const QString& id);
  void pickChannel(std::uint32_t channel);
  void usePickedChannel();
  void mixAllChannels();
  [[nodiscard]] bool showsMicrophoneSettings() const;
  [[nodiscard]] QString useChannelTitle() const;
  // "Channel 2".
  [[nodiscard]] static QString channelTitle(std::uint32_t channel);

  // Speech files.
  void downloadSpeechFiles();
  void cancelDownload();
  void askRemoveSpeechFiles();
  void cancelRemoveSpeechFiles();
  void confirmRemoveSpeechFiles();
  void removeSpeechFiles();
  [[nodiscard]] bool hasSpeechFiles() const;
  [[nodiscard]] bool canCancelDownload() const;
  [[nodiscard]] bool isOfflineSpeechInUse() const;
  [[nodiscard]] bool showsSpeechFilesMenu() const;
  [[nodiscard]] bool showsSpeechFilesDownload() const;
  [[nodiscard]] QString removeSpeechFilesTitle() const;
  [[nodiscard]] QString speechFilesNote() const;
  [[nodiscard]] QString offlineSpeechNote() const;
  [[nodiscard]] QString offlineSpeechValue() const;
  // Decimal units: "654 MB", "1.2 GB".
  [[nodiscard]] static QString size(std::uint64_t bytes);

  // Settings and the settings search.
  [[nodiscard]] std::vector<SettingsSearchRow> settingsSearchRows() const;
  SettingsFlip flipSetting(const QString& id);
  [[nodiscard]] std::optional<QString> cloudTimeText() const;
  // "1.5 h left this month".
  [[nodiscard]] static QString cloudTimeText(std::uint64_t seconds);
  [[nodiscard]] static QString sensitivityTitle(const QString& level);
  [[nodiscard]] static QString sensitivityNote(const QString& level);

  // Status lines.
  [[nodiscard]] std::optional<double> progress() const;
  [[nodiscard]] std::optional<QString> downloadText() const;
  [[nodiscard]] ListenRow row() const;
  [[nodiscard]] bool isInputLost() const;
  [[nodiscard]] QString stripHeader() const;
  [[nodiscard]] bool stripHeaderIsAttention() const;
  [[nodiscard]] QString channelLabel() const;
  [[nodiscard]] ListenLine panelStatus() const;
  [[nodiscard]] ListenLine settingsStatus() const;

 private:
  template <pb::RequestBody Body>
  std::optional<pb::Response> send(Body body, bool speechFiles = false);
  void refreshStatus();
  void refreshSettings();
  void rereadPermission();
  void apply(const pb::ListenStatus& next);
  void applyAnswerStatus(const pb::Response& response);
  void changePage(ListenSetupPage next);
  void applyChannel(std::uint32_t channel);
  [[nodiscard]] QString whyThisMac() const;
  [[nodiscard]] ListenLine line(bool forSettings) const;

  CoreClient& core_;
  MicrophoneAccess& microphone_;
  Preferences& store_;
  Connection subscription_;
  bool started_ = false;
};

}  // namespace qlm
