// What the listen model says: of its speech files, its rows in the settings and their search, and its
// status lines.
#include "models/listen/listen_model.h"

#include <cmath>

#include "models/client/core_error.h"
#include "platform/desktop/preferences.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {

using State = pb::ListenStatus;

bool ListenModel::hasSpeechFiles() const { return status().speech_files_installed(); }

bool ListenModel::canCancelDownload() const { return status().state() == State::STATE_DOWNLOADING; }

// True only when the cloud is wanted but this computer is doing the hearing. With the cloud
// switched off, hearing on this computer is the operator's choice and not a fallback.
bool ListenModel::isOfflineSpeechInUse() const {
  return isHearing(status()) && status().engine() == State::ENGINE_THIS_COMPUTER && isCloudOn();
}

// Never true together with `showsSpeechFilesDownload`, since one needs the files and the other
// needs them absent. Both are false during a download, and also while installed files stand in for
// the cloud.
bool ListenModel::showsSpeechFilesMenu() const {
  return hasSpeechFiles() && !isOfflineSpeechInUse() && !canCancelDownload();
}

bool ListenModel::showsSpeechFilesDownload() const { return !hasSpeechFiles() && !canCancelDownload(); }

QString ListenModel::removeSpeechFilesTitle() const {
  const std::uint64_t bytes = status().speech_files_bytes();
  // Zero bytes means there is no size to show, so the brackets are left out rather than reading "0
  // MB".
  return bytes == 0 ? QString("Remove speech files") : "Remove speech files (" + size(bytes) + ")";
}

QString ListenModel::speechFilesNote() const {
  if (canCancelDownload()) {
    // The download line is optional; without one the note falls through to the ordinary text
    // below.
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
  // The order sets what wins: a download in progress, then use as a fallback, then missing files,
  // and only then the plain description with the size.
  if (isOfflineSpeechInUse()) return offlineInUseNote;
  if (!hasSpeechFiles()) return offlineNotDownloaded;
  const std::uint64_t bytes = status().speech_files_bytes();
  if (bytes == 0) return offlineUsedWhen;
  // With 654,000,000 bytes this reads "Used when the cloud can't be reached. 654 MB."
  return QString(offlineUsedWhen) + " " + size(bytes) + ".";
}

QString ListenModel::offlineSpeechValue() const {
  if (canCancelDownload()) return downloadingValue;
  return hasSpeechFiles() ? downloadedValue : notDownloadedValue;
}

QString ListenModel::size(std::uint64_t bytes) {
  // The unit is chosen after rounding, so "1000 MB" is not shown: 999,600,000 bytes rounds to 1000
  // and moves on to gigabytes, giving 10 tenths, "1.0 GB".
  const auto megabytes = static_cast<std::uint64_t>(std::round(static_cast<double>(bytes) / 1'000'000));
  if (megabytes < 1000) return qformat("{} MB", megabytes);
  // Whole tenths of a gigabyte keep the digits exact: 1,234,000,000 bytes gives 12 tenths, split
  // by division and remainder into "1.2 GB".
  const auto tenths = static_cast<std::uint64_t>(std::round(static_cast<double>(bytes) / 100'000'000));
  return qformat("{}.{} GB", tenths / 10, tenths % 10);
}

std::vector<SettingsSearchRow> ListenModel::settingsSearchRows() const {
  std::vector<SettingsSearchRow> rows;
  // Only this row and the cloud row carry `isOn`, and theirs are the two ids `flipSetting`
  // accepts; a new switch row needs a branch there as well. Paused counts as on, as it does in
  // `flipSetting`.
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
  // The row is present only when the engine reported a remaining time, so the number of rows can
  // vary.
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
    // Cleared first, so that a notice found afterwards was caused by this flip and not left from
    // an earlier action.
    notice = std::nullopt;
    if (wasOn) {
      turnOff();
    } else {
      startListening();
    }
    const bool nowOn = isEnabled() || isPaused();
    // Refused needs both an unchanged state and a notice. An unchanged state alone can mean that
    // the microphone question or the set-up dialog is now open, and that counts as flipped.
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
  // Absent and zero differ: absent hides the time altogether, while zero is shown as "0 h left
  // this month".
  if (!status().has_cloud_seconds_left()) return std::nullopt;
  return cloudTimeText(status().cloud_seconds_left());
}

QString ListenModel::cloudTimeText(std::uint64_t seconds) {
  const double hours = static_cast<double>(seconds) / 3600;
  // Ten hours or more round to whole hours, less to tenths: 5,400 seconds gives "1.5 h" and 45,000
  // seconds, 12.5 hours, gives "13 h".
  const double shown = hours >= 10 ? std::round(hours) : std::round(hours * 10) / 10;
  // Tested after rounding, so 7,200 seconds reads "2 h" and not "2.0 h", and 35,856 seconds, 9.96
  // hours, reads "10 h".
  if (shown == std::trunc(shown)) return qformat("{:.0f} h left this month", shown);
  return qformat("{:.1f} h left this month", shown);
}

QString ListenModel::sensitivityTitle(const QString& level) {
  if (level == "low") return "Fewer";
  if (level == "high") return "More";
  // Levels other than low and high read as normal, the same fallback the model uses when it reads
  // the setting.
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
      // Written so that NaN fails the comparison and becomes 0, as negative values do; values
      // above 1 are cut to 1.
      const double clamped = value > 0 ? std::min(value, 1.0) : 0.0;
      // Rounded to hundredths, so small steps do not change the value: 0.4213 and 0.4241 both give
      // 0.42. From 0.995 up it is 1, which `row` treats as finished.
      return std::round(clamped * 100) / 100;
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
      // A percentage is shown only below 1, for example "Setting up Listen · 42%" for 0.42. At 1,
      // or in a state without progress, the download line is tried instead, and failing that the
      // title stands alone.
      if (p && *p < 1) {
        row.text += qformat(" · {}%", static_cast<int>(std::round(*p * 100)));
        row.progress = *p;
      } else if (const auto line = downloadText()) {
        row.text += " · " + *line;
      }
      return row;
    }
    case ListenPhase::on: break;
  }
  // A pause keeps the strip on screen although the engine is off.
  return {.kind = isEnabled() || isPaused() ? ListenRow::Kind::strip : ListenRow::Kind::off};
}

bool ListenModel::isInputLost() const {
  return status().state() == State::STATE_UNAVAILABLE && status().reason() == State::REASON_INPUT_LOST;
}

QString ListenModel::stripHeader() const {
  // A lost input is reported even while paused, so it is tested first.
  if (isInputLost()) return lostHeader;
  if (isPaused()) return pausedHeader;
  switch (status().state()) {
    case State::STATE_UNSPECIFIED:
    case State::STATE_OFF:
    case State::STATE_READY:
    case State::STATE_LISTENING: {
      // With input "Desk" and channel 2 this gives "Listening · Desk, channel 2".
      const QString label = channelLabel();
      return label.isEmpty() ? QString("Listening") : "Listening · " + label;
    }
    default: return ListenStatusText::label(status());
  }
}

bool ListenModel::stripHeaderIsAttention() const { return status().state() == State::STATE_UNAVAILABLE; }

QString ListenModel::channelLabel() const {
  QStringList parts;
  // The name is that of the input `chosenInput` settles on, which may be a fallback. With no named
  // input and every channel mixed the result is empty, and `stripHeader` drops the separator.
  if (const auto input = chosenInput(); input && !input->name().empty()) parts << qs(input->name());
  if (channel() != 0) parts << channelTitle(channel()).toLower();
  return parts.join(", ");
}

QString ListenModel::whyThisMac() const {
  // Only a reported zero blames the hours; time remaining, or none reported, gives the other
  // reason. The answer makes sense only where `line` asks for it: the cloud is wanted but this
  // computer is hearing.
  return status().has_cloud_seconds_left() && status().cloud_seconds_left() == 0 ? "cloud hours used up"
                                                                                 : "no internet";
}

ListenLine ListenModel::line(bool forSettings) const {
  // Tested in order: off, paused, hearing, then whatever else the state says. Pausing switches the
  // engine off, so `isPaused` must be part of this first test or a pause would read as "Off".
  if (!isEnabled() && !isPaused()) return {forSettings ? QString(offDescription) : QString("Off")};
  if (isPaused()) return {pausedHeader};
  if (isHearing(status())) {
    switch (status().engine()) {
      case State::ENGINE_CLOUD:
        return {forSettings ? "Listening in the cloud · about 0.7 s" : "Listening · about 0.7 s"};
      case State::ENGINE_THIS_COMPUTER:
        // With the cloud switched off this computer is the normal engine, so the line gives its
        // delay. With the cloud on it is a fallback, and the line gives the reason instead.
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
