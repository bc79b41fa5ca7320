#include "models/listen/listen_model.h"

#include <google/protobuf/util/message_differencer.h>

#include <QPointer>
#include <cmath>

#include "models/client/core_error.h"
#include "platform/desktop/preferences.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using State = pb::ListenStatus;

bool same(const pb::ListenStatus& left, const pb::ListenStatus& right) {
  return google::protobuf::util::MessageDifferencer::Equals(left, right);
}

bool same(const std::vector<pb::AudioInput>& left, const std::vector<pb::AudioInput>& right) {
  return std::ranges::equal(left, right, [](const auto& a, const auto& b) {
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
  });
}

bool isSensitivityLevel(const QString& level) {
  return std::ranges::any_of(ListenModel::sensitivityLevels,
                             [&](const char* known) { return level == known; });
}

// Halves away from zero.
double rounded(double value) { return std::round(value); }

}  // namespace

QString title(ListenSetupPage page) {
  switch (page) {
    case ListenSetupPage::speechFiles: return "Speech files";
    case ListenSetupPage::microphone: return "Microphone";
    case ListenSetupPage::input: return "Input";
    case ListenSetupPage::tryIt: return "Try it";
  }
  return {};
}

std::optional<ListenSetupPage> listenSetupPage(qint64 raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<ListenSetupPage>(raw);
}

ListenModel::ListenModel(CoreClient& core, MicrophoneAccess& microphone, Preferences& store)
    : permission(microphone.permission()), core_(core), microphone_(microphone), store_(store) {
  std::optional<ListenSetupPage> stored;
  if (const auto raw = store_.number(setupPageKey); raw && std::isfinite(*raw) && *raw == std::trunc(*raw)) {
    stored = listenSetupPage(static_cast<qint64>(*raw));
  }
  if (stored) {
    phase = ListenPhase::settingUp;
    page = *stored;
  } else {
    phase = store_.flag(setUpBeforeKey).value_or(false) ? ListenPhase::on : ListenPhase::offer;
  }
}

// Requests.

template <pb::RequestBody Body>
std::optional<pb::Response> ListenModel::send(Body body, bool speechFiles) {
  const pb::Request request = core_.numbered(pb::envelope(std::move(body)));
  pb::Response response;
  try {
    response = core_.call(request);
  } catch (const CoreError&) {
    notice = QString(coreUnreachableNotice);
    return std::nullopt;
  }
  if (response.status() == pb::Response::QLM_OK) return response;
  notice = QString(speechFiles && response.status() == pb::Response::QLM_ERR_UNIMPLEMENTED
                       ? modelsUnavailableNotice
                       : genericFailureNotice);
  return std::nullopt;
}

void ListenModel::start() {
  if (isStarted()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  started_ = true;
  rereadPermission();
  refreshStatus();
  refreshSettings();
}

void ListenModel::stop() {
  subscription_.disconnect();
  started_ = false;
}

void ListenModel::handle(const pb::Event& event) {
  if (event.has_listen_status_changed()) apply(event.listen_status_changed().status());
}

void ListenModel::refreshStatus() {
  const auto response = send(pb::GetListenStatusRequest{});
  if (!response || !response->has_get_listen_status()) return;
  const auto& answer = response->get_listen_status();
  if (!same(answer.status(), status())) status = answer.status();
  isEnabled = answer.enabled();
  inputID = qs(answer.input_id());
  channel = answer.channel();
  if (answer.enabled()) {
    phase = ListenPhase::on;
    store_.set(setUpBeforeKey, true);
    store_.remove(setupPageKey);
    listInputs();
  }
}

void ListenModel::refreshSettings() {
  const auto response = send(pb::GetSettingsRequest{});
  if (!response || !response->has_get_settings()) return;
  const auto& settings = response->get_settings().settings();
  const auto value = [&](const char* key) -> std::optional<QString> {
    const auto found = settings.find(key);
    if (found == settings.end()) return std::nullopt;
    return qs(found->second);
  };
  const QString level = value(sensitivityKey).value_or(defaultSensitivity);
  sensitivity = isSensitivityLevel(level) ? level : QString(defaultSensitivity);
  isCloudOn = value(cloudKey) != QString("off");
  if (settings.contains(enabledKey) && phase() == ListenPhase::offer) {
    store_.set(setUpBeforeKey, true);
    phase = ListenPhase::on;
  }
}

void ListenModel::rereadPermission() { permission = microphone_.permission(); }

void ListenModel::apply(const pb::ListenStatus& next) {
  if (!same(next, status())) status = next;
  switch (next.state()) {
    case State::STATE_OFF: isEnabled = false; break;
    case State::STATE_UNSPECIFIED:
    case State::STATE_NEEDS_MODELS:
    case State::STATE_DOWNLOADING: break;
    case State::STATE_UNAVAILABLE:
      if (next.reason() != State::REASON_MODELS_INVALID) isEnabled = true;
      break;
    default: isEnabled = true; break;
  }
}

void ListenModel::applyAnswerStatus(const pb::Response& response) {
  switch (response.kind_case()) {
    case pb::Response::kDownloadListenModels: apply(response.download_listen_models().status()); break;
    case pb::Response::kCancelListenDownload: apply(response.cancel_listen_download().status()); break;
    case pb::Response::kImportListenModels: apply(response.import_listen_models().status()); break;
    case pb::Response::kRemoveListenModels: apply(response.remove_listen_models().status()); break;
    default: break;
  }
}

// Switching.

bool ListenModel::setEnabled(bool on) {
  rereadPermission();
  if (on && !canEnable()) {
    notice = worded(notWhileLiveNotice);
    return false;
  }
  pb::SetListenRequest request;
  request.set_enabled(on);
  request.set_input_id(utf8(inputID()));
  request.set_channel(channel());
  const auto response = send(std::move(request));
  if (!response) return false;
  isEnabled = on;
  if (response->has_set_listen() && !same(response->set_listen().status(), status()))
    status = response->set_listen().status();
  notice = std::nullopt;
  return true;
}

void ListenModel::startListening() {
  rereadPermission();
  if (permission() == MicrophonePermission::undetermined) {
    if (isOnAir()) {
      notice = worded(notWhileLiveNotice);
      return;
    }
    microphone_.requestAccess([self = QPointer<ListenModel>(this)](bool granted) {
      if (!self) return;
      self->rereadPermission();
      if (granted) self->startListening();
    });
    return;
  }
  if (!setEnabled(true)) return;
  isPaused = false;
  const bool needsFiles = status().state() == State::STATE_NEEDS_MODELS;
  if (!needsFiles || isOnAir()) {
    store_.set(setUpBeforeKey, true);
    store_.remove(setupPageKey);
    isDialogOpen = false;
    if (phase() != ListenPhase::on) {
      page = ListenSetupPage::speechFiles;
      phase = ListenPhase::on;
    }
    listInputs();
    return;
  }
  setEnabled(false);
  if (phase() == ListenPhase::offer) phase = ListenPhase::settingUp;
  changePage(ListenSetupPage::speechFiles);
  listInputs();
  isDialogOpen = true;
}

void ListenModel::setListening(bool on) {
  if (on)
    startListening();
  else
    turnOff();
}

void ListenModel::turnOff() {
  setEnabled(false);
  isPaused = false;
  isDialogOpen = false;
  if (onTurnedOff) onTurnedOff();
}

void ListenModel::togglePause() {
  const bool wasPaused = isPaused();
  if (setEnabled(wasPaused)) isPaused = !wasPaused;
}

void ListenModel::setOnAir(bool onAir) {
  if (onAir == isOnAir()) return;
  isOnAir = onAir;
  if (onAir) isDialogOpen = false;
}

void ListenModel::openSettings() {
  if (onOpenSettings) onOpenSettings();
}

// Inputs and sources.

void ListenModel::listInputs() {
  rereadPermission();
  const auto response = send(pb::ListAudioInputsRequest{});
  if (!response || !response->has_list_audio_inputs()) return;
  const auto& listed = response->list_audio_inputs().inputs();
  std::vector<pb::AudioInput> next(listed.begin(), listed.end());
  if (!same(next, inputs())) inputs = std::move(next);
}

void ListenModel::chooseSource(const ListenSource& chosen) {
  inputID = chosen.inputID;
  channel = chosen.channel;
  pickedChannel = std::nullopt;
  if (isEnabled() && !isPaused()) setEnabled(true);
}

bool ListenModel::canEnable() const {
  return !isOnAir() || permission() != MicrophonePermission::undetermined;
}

std::optional<pb::AudioInput> ListenModel::chosenInput() const {
  const auto& all = inputs();
  if (all.empty()) return std::nullopt;
  const std::string id = utf8(inputID());
  for (const auto& input : all) {
    if (input.id() == id) return input;
  }
  for (const auto& input : all) {
    if (input.is_default()) return input;
  }
  return all.front();
}

std::vector<std::uint32_t> ListenModel::channelChoices() const {
  std::vector<std::uint32_t> choices;
  if (const auto input = chosenInput()) {
    for (std::uint32_t channel = 1; channel <= input->channels(); ++channel) choices.push_back(channel);
  }
  return choices;
}

std::vector<ListenSource> ListenModel::sources() const {
  std::vector<ListenSource> all;
  for (const auto& input : inputs()) {
    const QString id = qs(input.id());
    const QString name = qs(input.name());
    all.push_back({id, 0, name});
    if (input.channels() < 2) continue;
    for (std::uint32_t channel = 1; channel <= input.channels(); ++channel)
      all.push_back({id, channel, name + ", " + channelTitle(channel).toLower()});
  }
  return all;
}

std::optional<ListenSource> ListenModel::source() const {
  const auto input = chosenInput();
  if (!input) return std::nullopt;
  const QString id = qs(input->id());
  const auto all = sources();
  for (const auto& each : all) {
    if (each.inputID == id && each.channel == channel()) return each;
  }
  for (const auto& each : all) {
    if (each.inputID == id) return each;
  }
  return std::nullopt;
}

// The two settings.

bool ListenModel::setCloud(bool on) {
  pb::SetSettingsRequest request;
  (*request.mutable_settings())[cloudKey] = on ? "on" : "off";
  if (!send(std::move(request))) return false;
  isCloudOn = on;
  return true;
}

bool ListenModel::chooseSensitivity(const QString& level) {
  if (!isSensitivityLevel(level)) return false;
  pb::SetSettingsRequest request;
  (*request.mutable_settings())[sensitivityKey] = utf8(level);
  if (!send(std::move(request))) return false;
  sensitivity = level;
  return true;
}

// Set-up.

void ListenModel::changePage(ListenSetupPage next) {
  page = next;
  if (phase() == ListenPhase::settingUp) store_.set(setupPageKey, static_cast<int>(next));
  if (next == ListenSetupPage::input) listInputs();
}

void ListenModel::openSetup() {
  if (isOnAir() || phase() == ListenPhase::on) return;
  if (phase() == ListenPhase::offer) {
    phase = ListenPhase::settingUp;
    changePage(ListenSetupPage::speechFiles);
  }
  rereadPermission();
  listInputs();
  isDialogOpen = true;
}

void ListenModel::closeSetup() { isDialogOpen = false; }

void ListenModel::finishSetup() {
  if (!isEnabled()) setEnabled(true);
  store_.set(setUpBeforeKey, true);
  phase = ListenPhase::on;
  page = ListenSetupPage::speechFiles;
  store_.remove(setupPageKey);
  isDialogOpen = false;
}

void ListenModel::download() {
  if (const auto response = send(pb::DownloadListenModelsRequest{}, true)) applyAnswerStatus(*response);
  rereadPermission();
  changePage(permission() == MicrophonePermission::granted ? ListenSetupPage::input
                                                           : ListenSetupPage::microphone);
}

void ListenModel::importModels(const QString& folder) {
  if (isOnAir()) return;
  const QString trimmed = folder.trimmed();
  if (trimmed.isEmpty()) return;
  pb::ImportListenModelsRequest request;
  request.set_folder(utf8(trimmed));
  if (const auto response = send(std::move(request), true)) applyAnswerStatus(*response);
  rereadPermission();
  changePage(permission() == MicrophonePermission::granted ? ListenSetupPage::input
                                                           : ListenSetupPage::microphone);
}

void ListenModel::askForMicrophone() {
  if (isOnAir()) return;
  rereadPermission();
  switch (permission()) {
    case MicrophonePermission::granted: changePage(ListenSetupPage::input); return;
    case MicrophonePermission::denied: return;
    case MicrophonePermission::undetermined: break;
  }
  microphone_.requestAccess([self = QPointer<ListenModel>(this)](bool granted) {
    if (!self) return;
    self->rereadPermission();
    if (granted && self->isDialogOpen() && self->page() == ListenSetupPage::microphone)
      self->changePage(ListenSetupPage::input);
  });
}

void ListenModel::openMicrophoneSettings() { microphone_.openPrivacySettings(); }

void ListenModel::chooseInput(const QString& id) {
  inputID = id;
  pickedChannel = std::nullopt;
}

void ListenModel::pickChannel(std::uint32_t picked) {
  const auto choices = channelChoices();
  if (picked != 0 && std::ranges::find(choices, picked) == choices.end()) return;
  pickedChannel = picked;
}

void ListenModel::usePickedChannel() {
  if (const auto picked = pickedChannel()) applyChannel(*picked);
}

void ListenModel::mixAllChannels() { applyChannel(0); }

void ListenModel::applyChannel(std::uint32_t chosen) {
  channel = chosen;
  setEnabled(true);
  isPaused = false;
  if (phase() == ListenPhase::on)
    isDialogOpen = false;
  else
    changePage(ListenSetupPage::tryIt);
}

bool ListenModel::showsMicrophoneSettings() const {
  return permission() == MicrophonePermission::denied ||
         (status().state() == State::STATE_UNAVAILABLE &&
          status().reason() == State::REASON_PERMISSION_DENIED);
}

QString ListenModel::useChannelTitle() const {
  const auto picked = pickedChannel();
  if (!picked) return "Use this input";
  if (*picked == 0) return mixAllChannelsTitle;
  return "Use " + channelTitle(*picked).toLower();
}

QString ListenModel::channelTitle(std::uint32_t channel) { return qformat("Channel {}", channel); }

// Speech files.

void ListenModel::downloadSpeechFiles() {
  if (const auto response = send(pb::DownloadListenModelsRequest{}, true)) applyAnswerStatus(*response);
}

void ListenModel::cancelDownload() {
  if (!canCancelDownload()) return;
  if (const auto response = send(pb::CancelListenDownloadRequest{}, true)) applyAnswerStatus(*response);
}

void ListenModel::askRemoveSpeechFiles() {
  if (showsSpeechFilesMenu()) isConfirmingRemove = true;
}

void ListenModel::cancelRemoveSpeechFiles() { isConfirmingRemove = false; }

void ListenModel::confirmRemoveSpeechFiles() {
  if (!isConfirmingRemove()) return;
  isConfirmingRemove = false;
  removeSpeechFiles();
}

void ListenModel::removeSpeechFiles() {
  if (const auto response = send(pb::RemoveListenModelsRequest{}, true)) applyAnswerStatus(*response);
}

bool ListenModel::hasSpeechFiles() const { return status().speech_files_installed(); }

bool ListenModel::canCancelDownload() const { return status().state() == State::STATE_DOWNLOADING; }

bool ListenModel::isOfflineSpeechInUse() const {
  return isHearing(status()) && status().engine() == State::ENGINE_THIS_COMPUTER && isCloudOn();
}

bool ListenModel::showsSpeechFilesMenu() const {
  return hasSpeechFiles() && !isOfflineSpeechInUse() && !canCancelDownload();
}

bool ListenModel::showsSpeechFilesDownload() const { return !hasSpeechFiles() && !canCancelDownload(); }

QString ListenModel::removeSpeechFilesTitle() const {
  const std::uint64_t bytes = status().speech_files_bytes();
  return bytes == 0 ? QString("Remove speech files") : "Remove speech files (" + size(bytes) + ")";
}

QString ListenModel::speechFilesNote() const {
  if (canCancelDownload()) {
    if (const auto line = ListenStatusText::download(status())) return *line;
  }
  const std::uint64_t bytes = status().speech_files_bytes();
  if (bytes == 0) return "For when the cloud can't be reached";
  return "For when the cloud can't be reached · " + size(bytes);
}

QString ListenModel::offlineSpeechNote() const {
  if (canCancelDownload()) {
    if (const auto line = ListenStatusText::download(status())) return *line;
  }
  if (isOfflineSpeechInUse()) return offlineInUseNote;
  if (!hasSpeechFiles()) return offlineNotDownloaded;
  const std::uint64_t bytes = status().speech_files_bytes();
  if (bytes == 0) return offlineUsedWhen;
  return QString(offlineUsedWhen) + " " + size(bytes) + ".";
}

QString ListenModel::offlineSpeechValue() const {
  if (canCancelDownload()) return downloadingValue;
  return hasSpeechFiles() ? downloadedValue : notDownloadedValue;
}

QString ListenModel::size(std::uint64_t bytes) {
  const auto megabytes = static_cast<std::uint64_t>(rounded(static_cast<double>(bytes) / 1'000'000));
  if (megabytes < 1000) return qformat("{} MB", megabytes);
  const auto tenths = static_cast<std::uint64_t>(rounded(static_cast<double>(bytes) / 100'000'000));
  return qformat("{}.{} GB", tenths / 10, tenths % 10);
}

// Settings and the settings search.

std::vector<SettingsSearchRow> ListenModel::settingsSearchRows() const {
  std::vector<SettingsSearchRow> rows;
  rows.push_back({.id = "listen",
                  .name = listenTitle,
                  .target = "listen-settings-row",
                  .isOn = isEnabled() || isPaused(),
                  .words = {"speech", "hear", "transcribe", "scripture", "detect"}});
  const auto chosen = source();
  rows.push_back({.id = "listen-microphone",
                  .name = microphoneTitle,
                  .target = "listen-settings-microphone-row",
                  .value = chosen ? chosen->title : QString(),
                  .words = {"mic", "input", "audio", "device"}});
  rows.push_back({.id = "listen-quotes",
                  .name = quotesTitle,
                  .target = "listen-settings-quotes-row",
                  .value = sensitivityTitle(sensitivity()),
                  .words = {"sensitivity", "quote", "detect"}});
  rows.push_back({.id = "listen-cloud",
                  .name = cloudTitle,
                  .target = "listen-settings-cloud-row",
                  .isOn = isCloudOn(),
                  .words = {"cloud", "speech", "online", "accuracy", "internet"}});
  if (const auto time = cloudTimeText()) {
    rows.push_back({.id = "listen-cloud-time",
                    .name = cloudTimeTitle,
                    .target = "listen-settings-cloud-time-row",
                    .value = *time,
                    .words = {"usage", "minutes", "hours", "time"}});
  }
  rows.push_back({.id = "listen-offline",
                  .name = offlineSpeechTitle,
                  .target = "listen-settings-files-row",
                  .value = offlineSpeechValue(),
                  .words = {"model", "download", "offline", "speech", "files"}});
  return rows;
}

SettingsFlip ListenModel::flipSetting(const QString& id) {
  if (id == "listen") {
    const bool wasOn = isEnabled() || isPaused();
    notice = std::nullopt;
    if (wasOn) {
      turnOff();
    } else {
      startListening();
    }
    const bool nowOn = isEnabled() || isPaused();
    if (nowOn == wasOn && notice()) return {SettingsFlip::Kind::refused, *notice()};
    return {SettingsFlip::Kind::flipped};
  }
  if (id == "listen-cloud") {
    notice = std::nullopt;
    if (setCloud(!isCloudOn())) return {SettingsFlip::Kind::flipped};
    return {SettingsFlip::Kind::refused, notice().value_or(didNotChangeText)};
  }
  return {SettingsFlip::Kind::notHere};
}

std::optional<QString> ListenModel::cloudTimeText() const {
  if (!status().has_cloud_seconds_left()) return std::nullopt;
  return cloudTimeText(status().cloud_seconds_left());
}

QString ListenModel::cloudTimeText(std::uint64_t seconds) {
  const double hours = static_cast<double>(seconds) / 3600;
  const double shown = hours >= 10 ? rounded(hours) : rounded(hours * 10) / 10;
  if (shown == std::trunc(shown)) return qformat("{:.0f} h left this month", shown);
  return qformat("{:.1f} h left this month", shown);
}

QString ListenModel::sensitivityTitle(const QString& level) {
  if (level == "low") return "Fewer";
  if (level == "high") return "More";
  return "Normal";
}

QString ListenModel::sensitivityNote(const QString& level) {
  if (level == "low") return "Only long, close quotes.";
  if (level == "high") return "Shorter quotes too. More to dismiss.";
  return "About one stray suggestion every ten minutes.";
}

// Status lines.

std::optional<double> ListenModel::progress() const {
  switch (status().state()) {
    case State::STATE_READY:
    case State::STATE_LISTENING: return 1.0;
    case State::STATE_DOWNLOADING:
    case State::STATE_PREPARING: {
      const double value = status().progress();
      const double clamped = value > 0 ? std::min(value, 1.0) : 0.0;
      return rounded(clamped * 100) / 100;
    }
    default: return std::nullopt;
  }
}

std::optional<QString> ListenModel::downloadText() const { return ListenStatusText::download(status()); }

ListenRow ListenModel::row() const {
  switch (phase()) {
    case ListenPhase::offer: return {.kind = ListenRow::Kind::offer, .available = !isOnAir()};
    case ListenPhase::settingUp: {
      ListenRow row{.kind = ListenRow::Kind::resuming, .available = !isOnAir(), .text = resumeTitle};
      const auto p = progress();
      if (p && *p < 1) {
        row.text += qformat(" · {}%", static_cast<int>(rounded(*p * 100)));
        row.progress = *p;
      } else if (const auto line = downloadText()) {
        row.text += " · " + *line;
      }
      return row;
    }
    case ListenPhase::on: break;
  }
  return {.kind = isEnabled() || isPaused() ? ListenRow::Kind::strip : ListenRow::Kind::off};
}

bool ListenModel::isInputLost() const {
  return status().state() == State::STATE_UNAVAILABLE && status().reason() == State::REASON_INPUT_LOST;
}

QString ListenModel::stripHeader() const {
  if (isInputLost()) return lostHeader;
  if (isPaused()) return pausedHeader;
  switch (status().state()) {
    case State::STATE_UNSPECIFIED:
    case State::STATE_OFF:
    case State::STATE_READY:
    case State::STATE_LISTENING: {
      const QString label = channelLabel();
      return label.isEmpty() ? QString("Listening") : "Listening · " + label;
    }
    default: return ListenStatusText::label(status());
  }
}

bool ListenModel::stripHeaderIsAttention() const { return status().state() == State::STATE_UNAVAILABLE; }

QString ListenModel::channelLabel() const {
  QStringList parts;
  if (const auto input = chosenInput(); input && !input->name().empty()) parts << qs(input->name());
  if (channel() != 0) parts << channelTitle(channel()).toLower();
  return parts.join(", ");
}

QString ListenModel::whyThisMac() const {
  return status().has_cloud_seconds_left() && status().cloud_seconds_left() == 0 ? "cloud hours used up"
                                                                                 : "no internet";
}

ListenLine ListenModel::line(bool forSettings) const {
  if (!isEnabled() && !isPaused()) return {forSettings ? QString(offDescription) : QString("Off")};
  if (isPaused()) return {pausedHeader};
  if (isHearing(status())) {
    switch (status().engine()) {
      case State::ENGINE_CLOUD:
        return {forSettings ? "Listening in the cloud · about 0.7 s" : "Listening · about 0.7 s"};
      case State::ENGINE_THIS_COMPUTER:
        if (!isCloudOn())
          return {worded(forSettings ? "Listening on this Mac · about 2 s" : "Listening · about 2 s")};
        return {worded(forSettings ? "On this Mac · " : "On this Mac for now · ") + whyThisMac(), true};
      default: return {"Listening"};
    }
  }
  const auto state = status().state();
  return {ListenStatusText::label(status()),
          state == State::STATE_UNAVAILABLE || state == State::STATE_NEEDS_MODELS};
}

ListenLine ListenModel::panelStatus() const { return line(false); }

ListenLine ListenModel::settingsStatus() const { return line(true); }

}  // namespace qlm
