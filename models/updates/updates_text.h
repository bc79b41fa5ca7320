// Everything the operator reads about updates, decided from one status and a few facts of the shell
// by pure functions: the update sheet, the chip in the status strip and the Updates settings pane,
// with the fixed texts. Main thread only, like the QStrings they make.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/updates/updates_model.h"

namespace qlm {

struct UpdateSheet {
  enum class Icon { download, ready, failed };
  enum class Step { complete, active, upcoming, failed };

  Icon icon = Icon::download;
  bool isBeta = false;
  QString heading;
  QString subtitle;
  QStringList notes;
  std::vector<Step> steps;
  std::optional<QString> downloadMeta;
  std::optional<QString> blocker;
  std::vector<UpdateSheetAction> actions;
  std::vector<UpdateSheetAction> disabled;

  bool operator==(const UpdateSheet&) const = default;

  [[nodiscard]] static std::optional<UpdateSheet> of(const pb::UpdateStatus& status,
                                                     const std::optional<QString>& installFailure, bool onAir,
                                                     int liveOutputs);
};

struct UpdateChip {
  enum class Tone { act, wait, neutral };

  QString text;
  Tone tone = Tone::neutral;
  std::optional<double> progress;

  bool operator==(const UpdateChip&) const = default;

  [[nodiscard]] static std::optional<UpdateChip> of(const pb::UpdateStatus& status,
                                                    const std::optional<QString>& installFailure, bool onAir);
};

struct UpdatesPane {
  enum class Button { updateNow, checkNow, details };

  QString big;
  QString small;
  bool smallIsWarning = false;
  std::optional<Button> button;
  bool buttonEnabled = true;

  bool operator==(const UpdatesPane&) const = default;

  [[nodiscard]] static UpdatesPane of(const pb::UpdateStatus& status, const std::optional<QDateTime>& checked,
                                      const std::optional<QString>& installFailure);
};

namespace UpdatesText {

inline const QString paneTitle = "Updates";
inline const QString menuTitle = "Check for Updates…";
inline const QString earlyAccessTitle = "Early access";
inline const QString earlyAccessLine = "New features a few weeks before release, with less testing";
inline const QString earlyAccessConfirm = "Keep the computer you run Deruru from on regular releases.";
inline const QString getBetas = "Get betas";
inline const QString cancel = "Cancel";
inline const QString readySubtitle = "Your library and settings stay as they are";
inline const QString stepNames[] = {"Download", "Check it's genuine", "Install on restart"};

[[nodiscard]] QString title(UpdateSheetAction action);
[[nodiscard]] QString title(UpdatesPane::Button button);
// The action's case name, for element identifiers ("update-sheet-updateNow").
[[nodiscard]] QString caseName(UpdateSheetAction action);
[[nodiscard]] std::optional<QString> betaNote(const QString& version);
[[nodiscard]] QStringList notes(const QString& text);
[[nodiscard]] QString blocker(int liveOutputs);
[[nodiscard]] QString failedSubtitle(const QString& failure);
// The part of a failure after its first ": ", trimmed of white space and full stops, capitalised.
[[nodiscard]] QString reason(const QString& failure);
// "h:mm": 14:05 reads 2:05.
[[nodiscard]] QString time(const QDateTime& when);
// MB(n): n / 1 000 000, rounded half away from zero.
[[nodiscard]] QString megabytes(std::uint64_t bytes);

}  // namespace UpdatesText
}  // namespace qlm
