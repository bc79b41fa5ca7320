// Every word and small decision of the outputs drawer's list and of a screen's details. Pure.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "models/outputs/output_row.h"

namespace qlm {

struct ThemeRow {
  std::uint64_t id = 0;
  QString name;
  bool operator==(const ThemeRow&) const = default;
};

template <class Choice>
struct ScreenMenuRow {
  Choice value{};
  QString title;
  QString line;
  bool isChecked = false;
};

enum class OutputsDrawerTab : std::uint8_t { screens, transitions };

namespace ScreensPanel {

inline const QString removeTitle = "Remove screen";
inline const QString removeLine = "Stops straight away";
inline const QString emptyTitle = "No screens";
inline const QString emptyLine = "Add one to start showing.";
inline const QString soleOutputNote = "Everything, while it is the only screen";
inline const QString defaultStageName = "Default Stage";

[[nodiscard]] std::vector<ScreenMenuRow<pb::OutputKind>> jobRows(std::optional<pb::OutputKind> current = {});
[[nodiscard]] std::vector<ScreenMenuRow<pb::CanvasFit>> fitRows(pb::CanvasFit current);
[[nodiscard]] QString fitTitle(pb::CanvasFit fit);
[[nodiscard]] QString fitIdentifier(pb::CanvasFit fit);
// A theme that is not among the choices reads as its number.
[[nodiscard]] QString themeTitle(std::uint64_t theme, const std::vector<ThemeRow>& choices);

// "Stage on Projector", "Stream (no screen)".
[[nodiscard]] QString pairName(const OutputRow& row);
// Under the output's job in the list: "Projector · Showing".
[[nodiscard]] QString rowLine(const OutputRow& row);
// The details' title reads: the job, the join, the display title.
[[nodiscard]] std::optional<QString> titleJoin(const OutputRow& row);
[[nodiscard]] QString displayTitle(const OutputRow& row);
[[nodiscard]] QString unusedScreenDetail(const pb::ScreenIdentity& screen);

// "2 of 6", and the tooltip that names them.
[[nodiscard]] QString layersValue(const OutputRow& row, std::size_t outputCount);
[[nodiscard]] QString layersSummary(const OutputRow& row, std::size_t outputCount);

[[nodiscard]] std::optional<QString> pictureNotice(const OutputRow& row);
// No screen shows this output, although one should.
[[nodiscard]] bool pictureIsDead(const OutputRow& row);
[[nodiscard]] int pictureHeight(int width, int columnHeight);

}  // namespace ScreensPanel
}  // namespace qlm
