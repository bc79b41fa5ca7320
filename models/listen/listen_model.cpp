/*
 * Turns the operator's Listen actions into engine requests and publishes what comes back. Requests
 * go through `send`, which returns a response only when the engine accepted it and otherwise
 * leaves a text in `notice`. Engine state arrives by two paths, answers to requests and subscribed
 * events, and both end in `status` and `isEnabled`. The first run moves `phase` from offer through
 * settingUp to on, with the current page kept in the preferences so that an interrupted set-up
 * resumes there. `inputID` and `channel` must be set before `setEnabled`, which sends whatever
 * they hold at that moment.
 */
#include "models/listen/listen_model.h"

#include <QPointer>
#include <cmath>

#include "core/qlm-proto/canonical.h"
#include "models/client/core_error.h"
#include "models/client/lost_events.h"
#include "platform/desktop/preferences.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using State = pb::ListenStatus;

// Compares whole messages, so callers can leave `status` unassigned when an answer repeats what is
// already held.
bool same(const pb::ListenStatus& left, const pb::ListenStatus& right) {
  return qlm_proto::same_message(left, right);
}

// Order counts: the same inputs listed in another order are a change.
bool same(const std::vector<pb::AudioInput>& left, const std::vector<pb::AudioInput>& right) {
  return std::ranges::equal(left, right,
                            [](const auto& a, const auto& b) { return qlm_proto::same_message(a, b); });
}

// Guards both directions: a stored level read from the engine and a level about to be written to
// it.
bool isSensitivityLevel(const QString& level) {
  return std::ranges::any_of(ListenModel::sensitivityLevels,
                             [&](const char* known) { return level == known; });
}

}  // namespace

QString title(ListenSetupPage page) {
  switch (page) {
    case ListenSetupPage::speechFiles: return "Speech files";
    case ListenSetupPage::microphone: return "Microphone";
    case ListenSetupPage::input: return "Input";
    case ListenSetupPage::tryIt: return "Try it";
  }
  // Reached only by a value outside the enum, such as a bad cast; the switch has no default, so a
  // compiler can warn when a new page is left out.
  return {};
}

// The bounds must follow the enum's values, since the cast itself checks nothing. The constructor
// relies on this to reject a stored page that does not exist.
std::optional<ListenSetupPage> listenSetupPage(qint64 raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<ListenSetupPage>(raw);
}

ListenModel::ListenModel(CoreClient& core, MicrophoneAccess& microphone, Preferences& store)
    : permission(microphone.permission()), core_(core), microphone_(microphone), store_(store) {
  // A stored page means set-up was interrupted, and it wins over the set-up-before flag.
  std::optional<ListenSetupPage> stored;
  // Preferences hold plain numbers, so NaN, infinities and fractions are turned away before the
  // cast. A stored 2 resumes on the input page; 2.5 or 7 counts as nothing stored.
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
  // Callers need only test the optional: an unreachable engine and a refusal both come back empty,
  // with `notice` already set. Success does not clear an older notice; `setEnabled` and
  // `flipSetting` do that themselves.
  const pb::Request request = core_.numbered(pb::envelope(std::move(body)));
  pb::Response response;
  try {
    response = core_.call(request);
  } catch (const CoreError&) {
    notice = QString(coreUnreachableNotice);
    return std::nullopt;
  }
  if (response.status() == pb::Response::QLM_OK) return response;
  // `speechFiles` only picks the wording. An engine that does not implement a speech-file request
  // gets its own text, while the same status on another request gets the general one.
  notice = QString(speechFiles && response.status() == pb::Response::QLM_ERR_UNIMPLEMENTED
                       ? modelsUnavailableNotice
                       : genericFailureNotice);
  return std::nullopt;
}

void ListenModel::start() {
  // Subscribing comes before the reads, so a change that lands between them still arrives as an
  // event. `started_` is set only after subscribing, so if that throws the model still counts as
  // stopped and `start` can be called again.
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
  // Once events were lost the held status may be stale, so it is read afresh rather than patched.
  if (saysEventsWereLost(event)) return refreshStatus();
  if (event.has_listen_status_changed()) apply(event.listen_status_changed().status());
}

void ListenModel::refreshStatus() {
  const auto response = send(pb::GetListenStatusRequest{});
  if (!response || !response->has_get_listen_status()) return;
  const auto& answer = response->get_listen_status();
  if (!same(answer.status(), status())) status = answer.status();
  // Taken from the answer's own flag, not worked out from the state as `apply` does, because some
  // states do not tell whether Listen is switched on.
  isEnabled = answer.enabled();
  inputID = qs(answer.input_id());
  channel = answer.channel();
  // An engine already switched on proves set-up is behind the operator, so any half-finished
  // set-up is dropped, stored page included.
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
  // A missing or unknown level falls back to normal, so `sensitivity` ends up as one of the three
  // known levels.
  sensitivity = isSensitivityLevel(level) ? level : QString(defaultSensitivity);
  // Cloud is on unless the setting is exactly "off"; a missing key therefore means on.
  isCloudOn = value(cloudKey) != QString("off");
  // The key's presence, whatever its value, shows Listen has been switched before, so the offer is
  // skipped. A set-up in progress is left alone, and `refreshStatus` has run first in `start`, so
  // `phase` may already be on.
  if (settings.contains(enabledKey) && phase() == ListenPhase::offer) {
    store_.set(setUpBeforeKey, true);
    phase = ListenPhase::on;
  }
}

void ListenModel::rereadPermission() { permission = microphone_.permission(); }

void ListenModel::apply(const pb::ListenStatus& next) {
  if (!same(next, status())) status = next;
  // Derives `isEnabled` from the state where the state settles it. Needing models, downloading or
  // an unspecified state can occur either way, so those leave the flag as it was.
  switch (next.state()) {
    case State::STATE_OFF: isEnabled = false; break;
    case State::STATE_UNSPECIFIED:
    case State::STATE_NEEDS_MODELS:
    case State::STATE_DOWNLOADING: break;
    case State::STATE_UNAVAILABLE:
      // Unavailable for another reason, such as a lost input, still means switched on. Invalid
      // models say nothing about the switch, so the flag keeps its value.
      if (next.reason() != State::REASON_MODELS_INVALID) isEnabled = true;
      break;
    default: isEnabled = true; break;
  }
}

void ListenModel::applyAnswerStatus(const pb::Response& response) {
  // Each speech-file answer carries its status in a field of its own; the switch finds the one
  // that was filled, and an answer of another kind changes nothing.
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
  // The permission may have changed in the system's settings since it was last read, and
  // `canEnable` depends on it.
  rereadPermission();
  if (on && !canEnable()) {
    notice = worded(notWhileLiveNotice);
    return false;
  }
  pb::SetListenRequest request;
  request.set_enabled(on);
  // Input and channel go with a switch-off too, so the engine is told the operator's choice with
  // every request.
  request.set_input_id(utf8(inputID()));
  request.set_channel(channel());
  const auto response = send(std::move(request));
  if (!response) return false;
  // `status` is assigned directly and not through `apply`, so the state in the answer cannot
  // overrule the switch just accepted. Later events can.
  isEnabled = on;
  if (response->has_set_listen() && !same(response->set_listen().status(), status()))
    status = response->set_listen().status();
  notice = std::nullopt;
  return true;
}

void ListenModel::startListening() {
  rereadPermission();
  // The system's question is asked first, and the callback starts over once access is granted. On
  // air the question is not raised at all, since its dialog could appear in the middle of the
  // service.
  if (permission() == MicrophonePermission::undetermined) {
    if (isOnAir()) {
      notice = worded(notWhileLiveNotice);
      return;
    }
    // The answer may come after the model is gone; the QPointer is then null and the callback
    // returns.
    microphone_.requestAccess([self = QPointer<ListenModel>(this)](bool granted) {
      if (!self) return;
      self->rereadPermission();
      if (granted) self->startListening();
    });
    return;
  }
  if (!setEnabled(true)) return;
  isPaused = false;
  // The answer to `setEnabled` shows whether speech files are missing, which is why Listen is
  // switched on before this is checked.
  const bool needsFiles = status().state() == State::STATE_NEEDS_MODELS;
  // On air, Listen stays on even without the files, because the set-up dialog must not open then.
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
  // Off air without files: Listen is switched back off and set-up opens on the speech files.
  // `phase` changes before `changePage`, which stores the page only while settingUp.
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
  // The pause and the dialog are cleared and `onTurnedOff` runs even when the engine did not
  // answer; `isEnabled` then keeps its old value.
  setEnabled(false);
  isPaused = false;
  isDialogOpen = false;
  if (onTurnedOff) onTurnedOff();
}

void ListenModel::togglePause() {
  const bool wasPaused = isPaused();
  // Pausing switches the engine off and resuming switches it on, so the old pause flag is exactly
  // the value to send. It flips only if the engine answered; otherwise the operator sees the state
  // unchanged.
  if (setEnabled(wasPaused)) isPaused = !wasPaused;
}

void ListenModel::setOnAir(bool onAir) {
  if (onAir == isOnAir()) return;
  isOnAir = onAir;
  // Going on air closes the set-up dialog; coming off air does not bring it back.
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
  // The picked channel belonged to the previous input and may not exist on this one.
  pickedChannel = std::nullopt;
  // Only a running Listen is told at once. While off or paused the choice waits and goes out with
  // the next `setEnabled`.
  if (isEnabled() && !isPaused()) setEnabled(true);
}

bool ListenModel::canEnable() const {
  // Only an undetermined permission blocks on air, because switching on would then raise the
  // system's question. Granted or denied, no question is due.
  return !isOnAir() || permission() != MicrophonePermission::undetermined;
}

// Tries the chosen id, then the system default, then the first listed, so an unplugged input falls
// back to another. `inputID` itself is not changed by this.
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
    // Channels count from 1: an input with 4 channels gives 1, 2, 3, 4. Mixing, which is 0, is not
    // in this list.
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
    // The mix entry stands for a single-channel input on its own. A two-channel input gives three
    // entries: the mix, channel 1 and channel 2.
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
  // The channel may not be among the input's entries, for example channel 5 kept from a larger
  // desk on a two-channel input. The first entry for that input, its mix, is then shown.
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
  // The page is stored only during set-up; once `phase` is on, a stored page would reopen set-up
  // at the next launch.
  if (phase() == ListenPhase::settingUp) store_.set(setupPageKey, static_cast<int>(next));
  if (next == ListenSetupPage::input) listInputs();
}

void ListenModel::openSetup() {
  // Set-up opens only off air and before Listen is on. From the offer it starts at the speech
  // files; a resumed set-up keeps its page.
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
  // Assigned directly, not through `changePage`, so that nothing is stored again just before the
  // key is removed.
  page = ListenSetupPage::speechFiles;
  store_.remove(setupPageKey);
  isDialogOpen = false;
}

void ListenModel::download() {
  if (const auto response = send(pb::DownloadListenModelsRequest{}, true)) applyAnswerStatus(*response);
  // The page moves on whatever the answer was, past the microphone page when access is already
  // granted. A failure shows in `notice`.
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
    // Once access is denied the app does not ask again; the operator has to change it in the
    // system's settings.
    case MicrophonePermission::denied: return;
    case MicrophonePermission::undetermined: break;
  }
  microphone_.requestAccess([self = QPointer<ListenModel>(this)](bool granted) {
    if (!self) return;
    self->rereadPermission();
    // The operator may have closed the dialog or changed page while the system's question was up,
    // so the page advances only if they are still where they asked.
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
  // 0, the mix, is allowed for every input. Otherwise, on a two-channel input 1 and 2 are taken
  // and 3 is ignored, leaving the earlier pick.
  if (picked != 0 && std::ranges::find(choices, picked) == choices.end()) return;
  pickedChannel = picked;
}

void ListenModel::usePickedChannel() {
  if (const auto picked = pickedChannel()) applyChannel(*picked);
}

void ListenModel::mixAllChannels() { applyChannel(0); }

void ListenModel::applyChannel(std::uint32_t chosen) {
  // Must come before `setEnabled`, which sends `channel()`. During set-up this starts Listen, so
  // the try-it page has something to show.
  channel = chosen;
  setEnabled(true);
  isPaused = false;
  if (phase() == ListenPhase::on)
    isDialogOpen = false;
  else
    changePage(ListenSetupPage::tryIt);
}

bool ListenModel::showsMicrophoneSettings() const {
  // Either side can report the refusal: the system's permission as last read, or the engine when
  // it failed to open the input.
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
  // Does nothing unless the question is open, so a repeated confirm sends a single request.
  // `removeSpeechFiles` itself does not ask.
  if (!isConfirmingRemove()) return;
  isConfirmingRemove = false;
  removeSpeechFiles();
}

void ListenModel::removeSpeechFiles() {
  if (const auto response = send(pb::RemoveListenModelsRequest{}, true)) applyAnswerStatus(*response);
}

}  // namespace qlm
