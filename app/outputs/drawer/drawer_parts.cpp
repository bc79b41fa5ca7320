/*
 * Small helpers shared by the drawer's views: the colour for an output's health, the content of
 * its card and the menu of jobs.
 */
#include "app/outputs/drawer/drawer_parts.h"

namespace qlm {
using namespace ui;

QColor healthInk(OutputHealth health, const QColor& healthy) {
  if (health == OutputHealth::ok) return healthy;
  return health == OutputHealth::attention ? tokens::accentAmber : tokens::accentRed;
}

OutputCardContent cardContent(const OutputSettingsModel& model, const OutputRow& output) {
  return {output, model.rows->size(), model.liveFrames.picture(output.id)};
}

MenuItems jobItems(const QString& prefix, std::optional<pb::OutputKind> current,
                   std::function<void(pb::OutputKind)> pick) {
  // Joins the prefix and the job's title in lower case: "output-kind-" and "Stream" give
  // "output-kind-stream". Renaming a job therefore changes its identifier.
  const auto identifierOf = [&](pb::OutputKind kind) { return QString(prefix + kindLabel(kind).toLower()); };
  return choiceItems(ScreensPanel::jobRows(current), identifierOf, std::move(pick));
}

}  // namespace qlm
