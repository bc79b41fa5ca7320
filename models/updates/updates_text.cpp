/*
 * Turns an update status into the words and choices of three views: the sheet, the chip and the
 * settings pane. Each builder switches on the state and reads nothing but its arguments, so the
 * same input gives the same result. Sheet and chip return nothing when a state has no content for
 * them, while the pane has an answer for every state. An install failure or a live output changes
 * the ready state only. The helpers at the end supply wording, note lines, failure reasons, times
 * and sizes for the builders.
 */
#include "models/updates/updates_text.h"

#include <cmath>

#include "platform/strings.h"

namespace qlm {
namespace {

using State = pb::UpdateStatus;
using Step = UpdateSheet::Step;
using Action = UpdateSheetAction;


// A status without a release yields an empty string, since reading an unset message gives its
// defaults.
QString versionOf(const pb::UpdateStatus& status) { return qs(status.release().version()); }

// Separates a failed download, which names a release, from a failed check, which does not.
bool hasRelease(const pb::UpdateStatus& status) { return status.has_release(); }

// Done and total of a download, the release's size standing in for a missing total.
std::pair<std::uint64_t, std::uint64_t> progressOf(const pb::UpdateStatus& status) {
  // An unset release counts as 0 bytes, so the total can still be 0 and callers have to allow for
  // that.
  const std::uint64_t total = status.total_bytes() != 0 ? status.total_bytes() : status.release().bytes();
  return {status.done_bytes(), total};
}

// The release's own size text wins; otherwise the byte count is rounded, so 212400000 becomes "212
// MB".
QString sizeOf(const pb::UpdateRelease& release) {
  if (!release.size().empty()) return qs(release.size());
  return UpdatesText::megabytes(release.bytes()) + " MB";
}

}  // namespace

// An empty result means there is no sheet to show. The model relies on this to refuse to open one
// and to close one that is already open.
std::optional<UpdateSheet> UpdateSheet::of(const pb::UpdateStatus& status,
                                           const std::optional<QString>& installFailure, bool onAir,
                                           int liveOutputs) {
  const QString v = versionOf(status);
  // A hyphen marks a pre-release: 2.0.0-beta.1 counts as a beta, 1.4.0 does not.
  const bool beta = v.contains('-');
  switch (status.state()) {
    case State::STATE_AVAILABLE:
      return UpdateSheet{
          .icon = Icon::download,
          .isBeta = beta,
          .heading = "Quillmere " + v,
          .subtitle = "You have " + qs(status.current_version()) + " · " + sizeOf(status.release()),
          .notes = UpdatesText::notes(qs(status.release().notes())),
          .actions = {Action::later, Action::updateNow}};
    case State::STATE_DOWNLOADING: {
      const auto [done, total] = progressOf(status);
      // Done bytes reaching the total means only the check remains. Without the test for 0, an
      // unknown total would look finished at once, as 0 >= 0.
      if (total != 0 && done >= total) {
        return UpdateSheet{.icon = Icon::download,
                           .isBeta = beta,
                           .heading = "Checking " + v,
                           .subtitle = "You can keep working",
                           .steps = {Step::complete, Step::active, Step::upcoming},
                           .actions = {Action::close}};
      }
      return UpdateSheet{
          .icon = Icon::download,
          .isBeta = beta,
          .heading = "Downloading " + v,
          .subtitle = "You can keep working",
          .steps = {Step::active, Step::upcoming, Step::upcoming},
          .downloadMeta = UpdatesText::megabytes(done) + " of " + UpdatesText::megabytes(total) + " MB",
          .actions = {Action::close}};
    }
    case State::STATE_READY:
      // Tested before the live case, so a failure is shown even during a service.
      if (installFailure) {
        return UpdateSheet{.icon = Icon::failed,
                           .heading = "Couldn't install " + v,
                           .subtitle = *installFailure,
                           .steps = {Step::complete, Step::complete, Step::failed},
                           .actions = {Action::close, Action::tryAgain}};
      }
      // Restart stays visible but disabled, with the reason beside it, which leaves installing at
      // quit as the choice that works. Off air the two buttons swap places and neither is
      // disabled.
      if (onAir) {
        return UpdateSheet{.icon = Icon::ready,
                           .isBeta = beta,
                           .heading = v + " is ready to install",
                           .subtitle = UpdatesText::readySubtitle,
                           .steps = {Step::complete, Step::complete, Step::upcoming},
                           .blocker = UpdatesText::blocker(liveOutputs),
                           .actions = {Action::restartAndInstall, Action::installWhenIQuit},
                           .disabled = {Action::restartAndInstall}};
      }
      return UpdateSheet{.icon = Icon::ready,
                         .isBeta = beta,
                         .heading = v + " is ready to install",
                         .subtitle = UpdatesText::readySubtitle,
                         .steps = {Step::complete, Step::complete, Step::upcoming},
                         .actions = {Action::installWhenIQuit, Action::restartAndInstall}};
    case State::STATE_FAILED:
      // A failed check has no release to name or retry, so it gets no sheet; the pane reports it
      // instead.
      if (!hasRelease(status)) return std::nullopt;
      return UpdateSheet{.icon = Icon::failed,
                         .heading = "Couldn't get " + v,
                         .subtitle = UpdatesText::failedSubtitle(qs(status.failure())),
                         .steps = {Step::complete, Step::failed, Step::upcoming},
                         .actions = {Action::close, Action::tryAgain}};
    default: return std::nullopt;
  }
}

// Follows the same order of cases as the sheet: in the ready state an install failure outranks
// being live, and a failure without a release shows nothing.
std::optional<UpdateChip> UpdateChip::of(const pb::UpdateStatus& status,
                                         const std::optional<QString>& installFailure, bool onAir) {
  const QString v = versionOf(status);
  switch (status.state()) {
    case State::STATE_AVAILABLE: return UpdateChip{.text = v + " available", .tone = Tone::act};
    case State::STATE_DOWNLOADING: {
      const auto [done, total] = progressOf(status);
      // A total of 0 gives an empty bar instead of a division by zero, and a count beyond the
      // total stops at 1. For example, 52400000 of 212400000 gives about 0.2467.
      const double fraction =
          total == 0 ? 0.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
      return UpdateChip{.text = "Downloading " + v, .tone = Tone::neutral, .progress = fraction};
    }
    case State::STATE_READY:
      if (installFailure) return UpdateChip{.text = "Couldn't install " + v, .tone = Tone::act};
      if (onAir) return UpdateChip{.text = "Installs " + v + " after the service", .tone = Tone::wait};
      return UpdateChip{.text = "Restart to install " + v, .tone = Tone::act};
    case State::STATE_FAILED:
      if (!hasRelease(status)) return std::nullopt;
      return UpdateChip{.text = "Couldn't get " + v, .tone = Tone::act};
    default: return std::nullopt;
  }
}

// Unlike the sheet and the chip, the pane is always on hand to be filled, so each state yields
// text.
UpdatesPane UpdatesPane::of(const pb::UpdateStatus& status, const std::optional<QDateTime>& checked,
                            const std::optional<QString>& installFailure) {
  const QString v = versionOf(status);
  const QString current = qs(status.current_version());
  // Carries its own separator, so it can be appended as it is and vanishes when no check has ended
  // yet. Only the available and up-to-date texts use it.
  const QString when = checked ? " · checked " + UpdatesText::time(*checked) : QString();
  switch (status.state()) {
    case State::STATE_CHECKING:
      return {.big = "Checking for updates",
              .small = "Quillmere " + current,
              .button = Button::checkNow,
              .buttonEnabled = false};
    case State::STATE_AVAILABLE:
      return {.big = v + " is available", .small = "You have " + current + when, .button = Button::updateNow};
    case State::STATE_DOWNLOADING:
      return {.big = "Downloading " + v, .small = "You have " + current, .button = Button::details};
    case State::STATE_READY:
      if (installFailure)
        return {.big = "Couldn't install " + v, .small = *installFailure, .button = Button::details};
      return {.big = v + " is ready to install", .small = "You have " + current, .button = Button::details};
    case State::STATE_FAILED:
      // With a release the download failed, and the details button leads on. Without one the check
      // failed, so the button checks again and the reason stands alone.
      if (hasRelease(status)) {
        return {.big = "Couldn't get " + v,
                .small = UpdatesText::failedSubtitle(qs(status.failure())),
                .button = Button::details};
      }
      return {.big = "Couldn't check for updates",
              .small = UpdatesText::reason(qs(status.failure())),
              .button = Button::checkNow};
    case State::STATE_OFF:
      if (status.off_reason() == pb::UPDATE_OFF_REASON_DEV) {
        return {.big = "Updates are off", .small = "Development builds don't update themselves"};
      }
      if (status.off_reason() == pb::UPDATE_OFF_REASON_NOT_INSTALLED) {
        // This desktop has no Applications folder: any folder of the user's own will do.
        return {.big = "Updates are off",
                .small = "Move Quillmere to a folder you own to get updates",
                .smallIsWarning = true};
      }
      // Other reasons give the heading alone, with neither advice nor a button.
      return {.big = "Updates are off"};
    // Takes the idle state and also any state value without a case above.
    default: return {.big = "Up to date", .small = "Quillmere " + current + when, .button = Button::checkNow};
  }
}

namespace UpdatesText {

// The switch has no default, so a compiler that checks enum switches can point out an action added
// without a label. The empty text after it is reached only by a value outside the enum.
QString title(UpdateSheetAction action) {
  switch (action) {
    case Action::later: return "Later";
    case Action::updateNow: return "Update now";
    case Action::close: return "Close";
    case Action::tryAgain: return "Try again";
    case Action::installWhenIQuit: return "Install when I quit";
    case Action::restartAndInstall: return "Restart and install";
  }
  return {};
}

QString title(UpdatesPane::Button button) {
  switch (button) {
    case UpdatesPane::Button::updateNow: return "Update now";
    case UpdatesPane::Button::checkNow: return "Check now";
    case UpdatesPane::Button::details: return "Details";
  }
  return {};
}

// Gives the enumerator's own spelling rather than a label, so rewording a button leaves these
// strings alone.
QString caseName(UpdateSheetAction action) {
  switch (action) {
    case Action::later: return "later";
    case Action::updateNow: return "updateNow";
    case Action::close: return "close";
    case Action::tryAgain: return "tryAgain";
    case Action::installWhenIQuit: return "installWhenIQuit";
    case Action::restartAndInstall: return "restartAndInstall";
  }
  return {};
}

// Uses the same hyphen test as the sheet, so the note appears just for versions that the sheet
// marks as beta.
std::optional<QString> betaNote(const QString& version) {
  if (!version.contains('-')) return std::nullopt;
  return "Turning it off keeps " + version + " until a release passes it";
}

// Turns release notes into plain lines: blank lines go, then the outer spaces and tabs, then list
// marks.
QStringList notes(const QString& text) {
  QStringList lines;
  for (QString line : text.split('\n', Qt::SkipEmptyParts)) {
    while (line.startsWith(' ') || line.startsWith('\t')) line.remove(0, 1);
    while (line.endsWith(' ') || line.endsWith('\t')) line.chop(1);
    // Each mark is tried once, in this order, on what the one before left. "* • Fewer crashes"
    // loses "* " and then "• ", leaving "Fewer crashes". In the opposite order the second mark
    // would remain.
    for (const QString& mark : {QString("- "), QString("* "), QString("• ")}) {
      if (line.startsWith(mark)) line.remove(0, mark.size());
    }
    // A line of nothing but spaces passes the split above and is empty only now.
    if (!line.isEmpty()) lines.push_back(line);
  }
  return lines;
}

// 1 gives "1 output is", 3 gives "3 outputs are", and 0 or less gives "An output is", so the
// sentence still reads well when the count is unknown.
QString blocker(int liveOutputs) {
  const QString start = liveOutputs == 1   ? QString("1 output is")
                        : liveOutputs >= 2 ? QString::number(liveOutputs) + " outputs are"
                                           : QString("An output is");
  return start + " live, so Quillmere won't restart until the service ends";
}

// Keeps what follows the first colon and space: "Couldn't get 1.4.0: timed out" becomes "Timed
// out". Text without that pair is kept whole, and a later pair stays in the reason.
QString reason(const QString& failure) {
  const auto colon = failure.indexOf(": ");
  QString text = colon < 0 ? failure : failure.mid(colon + 2);
  // Full stops go along with the spaces because the caller adds its own. A reason of just "." ends
  // up empty.
  const auto trimmable = [](QChar c) { return c.isSpace() || c == '.'; };
  while (!text.isEmpty() && trimmable(text.front())) text.remove(0, 1);
  while (!text.isEmpty() && trimmable(text.back())) text.chop(1);
  // The test matters, since an empty string has no first character to change.
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

QString failedSubtitle(const QString& failure) {
  const QString why = reason(failure);
  const QString lower = why.toLower();
  // These words point to a file that differs from its listing. They are looked for in the cut
  // reason, in lower case and anywhere in it, so "the file is larger than the 5 bytes the listing
  // says" gets the general sentence.
  for (const char* word : {"checksum", "size", "larger", "length"}) {
    if (lower.contains(word)) return "The download didn't match what was published. Nothing changed.";
  }
  // Without this, an empty reason would leave a sentence that begins with a full stop.
  if (why.isEmpty()) return "Nothing changed.";
  return why + ". Nothing changed.";
}

QString time(const QDateTime& when) {
  const QTime local = when.toLocalTime().time();
  // 14 becomes 2, while 0 and 12 both leave a remainder of 0 and are shown as 12. Minutes below
  // are padded, so 5 reads as "05".
  const int hour = local.hour() % 12 == 0 ? 12 : local.hour() % 12;
  return QString("%1:%2").arg(hour).arg(local.minute(), 2, 10, QChar('0'));
}

// Counts a megabyte as 1000000 bytes and rounds to the nearest whole one: 52400000 gives "52" and
// 5 gives "0". The unit is left to the caller, so "52 of 212 MB" names it once.
QString megabytes(std::uint64_t bytes) {
  return QString::number(static_cast<std::uint64_t>(std::llround(static_cast<double>(bytes) / 1e6)));
}

}  // namespace UpdatesText
}  // namespace qlm
