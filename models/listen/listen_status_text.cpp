/*
 * Turns the engine's Listen status into percentages and sentences, and decides which parts of the
 * dock bar fit its width. label() and download() both take their figures from percent(), and
 * label() hands an unavailable status to reason(). Nothing here keeps state, so a result depends
 * only on the arguments.
 */
#include "models/listen/listen_status_text.h"

#include <cmath>

#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {

ListenDockBar::ListenDockBar(double width, int heard) {
  // A NaN width fails this comparison as well, so it takes the wide form below. Both limits are
  // exclusive: with nothing heard, 250 gives a dot and the microphone, and exactly 170 hides the
  // microphone.
  if (width > 0) {
    pillShowsWord = width > dotOnlyWidth;
    showsMicrophone = heard == 0 && width > nameGoesWidth;
  } else {
    pillShowsWord = true;
    showsMicrophone = heard == 0;
  }
}

QString ListenDockBar::microphoneName(const QString& name) {
  return name.isEmpty() ? QString("Microphone") : name;
}

bool isHearing(const pb::ListenStatus& status) {
  return status.state() == pb::ListenStatus::STATE_READY ||
         status.state() == pb::ListenStatus::STATE_LISTENING;
}

namespace ListenStatusText {

int percent(const pb::ListenStatus& status) {
  const double progress = status.progress();
  // Written as a negation so that NaN also gives 0; converting NaN to int would be undefined.
  if (!(progress > 0)) return 0;
  // The cap comes before the scaling, so 1.7 gives 100, and 0.426 gives 43.
  return static_cast<int>(std::round(std::min(progress, 1.0) * 100));
}

std::optional<QString> download(const pb::ListenStatus& status) {
  switch (status.state()) {
    case pb::ListenStatus::STATE_DOWNLOADING:
      return qformat("Downloading speech files · {}%", percent(status));
    case pb::ListenStatus::STATE_PREPARING: return qformat("Getting Listen ready · {}%", percent(status));
    case pb::ListenStatus::STATE_READY:
    case pb::ListenStatus::STATE_LISTENING: return QString("Speech files ready");
    default: return std::nullopt;
  }
}

QString label(const pb::ListenStatus& status) {
  // Without progress the figure is left out, where download() would show 0%. A progress of 0.42
  // ends the sentence with ", 42%.".
  const QString suffix = status.progress() > 0 ? qformat(", {}%", percent(status)) : QString();
  switch (status.state()) {
    case pb::ListenStatus::STATE_OFF: return "Listen is off.";
    case pb::ListenStatus::STATE_NEEDS_MODELS:
      return "Listen needs its speech files. Download them, or import them from a folder.";
    case pb::ListenStatus::STATE_DOWNLOADING: return "Downloading the speech files" + suffix + ".";
    case pb::ListenStatus::STATE_PREPARING: return "Getting Listen ready" + suffix + ".";
    case pb::ListenStatus::STATE_READY: return "Ready. The microphone is open, and no sound has arrived yet.";
    case pb::ListenStatus::STATE_LISTENING: return "Listening.";
    case pb::ListenStatus::STATE_UNAVAILABLE: return reason(status.reason());
    default: return unknownStateLabel;
  }
}

QString reason(pb::ListenStatus::Reason reason) {
  switch (reason) {
    case pb::ListenStatus::REASON_NO_INPUT: return "No microphone found. Plug one in, or pick another input.";
    case pb::ListenStatus::REASON_PERMISSION_DENIED:
      return worded("macOS is not letting Quillmere use the microphone.");
    case pb::ListenStatus::REASON_BELOW_HARDWARE_FLOOR: return worded("This Mac is too slow for Listen.");
    case pb::ListenStatus::REASON_MODELS_INVALID:
      return "The speech files are damaged. Download them again, or import them from a folder.";
    case pb::ListenStatus::REASON_INPUT_LOST:
      return "The microphone was disconnected. Quillmere keeps trying.";
    default: return unknownReasonLabel;
  }
}

// A detail of nothing but white space comes back empty.
QString detail(const pb::ListenStatus& status) { return QString::fromStdString(status.detail()).trimmed(); }

}  // namespace ListenStatusText
}  // namespace qlm
