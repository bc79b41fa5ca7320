/*
 * Words an output's state for the outputs drawer and works out a few small choices, each from its
 * arguments alone, so no order of calls matters. worksWithoutScreen separates outputs that need no
 * screen from those still waiting for one, and rowLine, titleJoin and displayTitle share it so
 * that they agree. Health wording comes from healthText and layer names from layerLabels; this
 * code shortens them or puts its own word in place of an empty result.
 */
#include "models/outputs/settings/screens_panel.h"

#include <algorithm>

#include "models/outputs/output_health.h"
#include "models/outputs/output_layers.h"
#include "platform/strings.h"

namespace qlm::ScreensPanel {
namespace {

// The least height pictureHeight asks for; the 16:9 limit can still push the result below it.
constexpr int shortestPicture = 150;
// Taken off the column's height before the picture gets the rest.
constexpr int roomForSettings = 278;

// A missing screen is normal just for a headless kind. The same kind with a saved screen is worded
// like other outputs.
bool worksWithoutScreen(const OutputRow& row) { return row.screenName.isEmpty() && isHeadlessKind(row.kind); }

// Held back is tested before the connection, so a row that is both held back and disconnected
// reads as off, not unplugged.
QString showsOnTitle(const OutputRow& row) {
  if (row.screenName.isEmpty()) return "Choose where it shows";
  const QString screen = screenWord(row.screenName);
  if (row.heldBack) return screen + " (off)";
  return row.connection == OutputConnection::disconnected ? screen + " (unplugged)" : screen;
}

}  // namespace

// Without a current kind no row is checked, since an empty optional equals no kind.
std::vector<ScreenMenuRow<pb::OutputKind>> jobRows(std::optional<pb::OutputKind> current) {
  const auto job = [&](pb::OutputKind kind, const char* line) {
    return ScreenMenuRow{kind, kindLabel(kind), line, kind == current};
  };
  return {job(pb::OUTPUT_KIND_AUDIENCE, "What the room sees"),
          job(pb::OUTPUT_KIND_STAGE, "For the band and speaker"),
          job(pb::OUTPUT_KIND_ANNOUNCEMENT, "Loops announcements"),
          job(pb::OUTPUT_KIND_STREAM, "For livestream or recording"),
          job(pb::OUTPUT_KIND_PREVIEW, "A copy on this computer")};
}

std::vector<ScreenMenuRow<pb::CanvasFit>> fitRows(pb::CanvasFit current) {
  const auto choice = [&](pb::CanvasFit fit, const char* line) {
    return ScreenMenuRow{fit, fitTitle(fit), line, fit == current};
  };
  return {choice(pb::CANVAS_FIT_CONTAIN, "Black bars if needed"),
          choice(pb::CANVAS_FIT_COVER, "Crops the edges"), choice(pb::CANVAS_FIT_STRETCH, "Squashes it")};
}

QString fitTitle(pb::CanvasFit fit) {
  switch (fit) {
    case pb::CANVAS_FIT_CONTAIN: return "Whole picture";
    case pb::CANVAS_FIT_COVER: return "Fill the screen";
    case pb::CANVAS_FIT_STRETCH: return "Stretch";
    default: return "Unset";
  }
}

// Built from the title, so rewording a title also changes its identifier: "Fill the screen" gives
// "output-fit-fill-the-screen".
QString fitIdentifier(pb::CanvasFit fit) { return "output-fit-" + fitTitle(fit).toLower().replace(' ', '-'); }

// Zero means the default and is never looked up among the choices.
QString themeTitle(std::uint64_t theme, const std::vector<ThemeRow>& choices) {
  if (theme == 0) return defaultStageName;
  const auto found = std::ranges::find(choices, theme, &ThemeRow::id);
  return found == choices.end() ? QString::number(theme) : found->name;
}

QString pairName(const OutputRow& row) {
  return kindLabel(row.kind) +
         (row.screenName.isEmpty() ? " (no screen)" : " on " + screenWord(row.screenName));
}

// Keeps just the part of the health text before the first separator: "Unplugged · settings kept"
// becomes "Unplugged".
QString rowLine(const OutputRow& row) {
  const QString where = worksWithoutScreen(row) ? "No screen" : screenWord(row.screenName);
  return joinNonEmpty({where, healthText(row).section(" · ", 0, 0)});
}

std::optional<QString> titleJoin(const OutputRow& row) {
  if (worksWithoutScreen(row)) return std::nullopt;
  return "on";
}

QString displayTitle(const OutputRow& row) {
  return worksWithoutScreen(row) ? "no screen" : showsOnTitle(row);
}

QString unusedScreenDetail(const pb::ScreenIdentity& screen) {
  return pixelSizeText(screen.size().width(), screen.size().height());
}

// A sole output reads as carrying everything, whatever its mask. With two outputs, a mask of two
// routable layers out of six gives "2 of 6".
QString layersValue(const OutputRow& row, std::size_t outputCount) {
  if (outputCount == 1) return "Everything";
  const std::size_t carried = layersOf(row.layers).size();
  if (carried == 0) return "Nothing";
  return carried == routableLayers.size() ? "All" : qformat("{} of {}", carried, routableLayers.size());
}

QString layersSummary(const OutputRow& row, std::size_t outputCount) {
  if (outputCount == 1) return soleOutputNote;
  const QString labels = layerLabels(row.layers);
  return labels.isEmpty() ? "Nothing" : labels;
}

std::optional<QString> pictureNotice(const OutputRow& row) {
  if (health(row) == OutputHealth::ok) return std::nullopt;
  return healthText(row);
}

bool pictureIsDead(const OutputRow& row) {
  if (!row.standingInOn.isEmpty()) return false;
  if (row.heldBack || row.connection == OutputConnection::disconnected) return true;
  return row.connection == OutputConnection::headless && !isHeadlessKind(row.kind);
}

// A width of 1600 in a column 900 high gives min(622, 900) = 622. In a column 400 high the floor
// lifts 122 to 150, and a width of 240 caps the result at 135.
int pictureHeight(int width, int columnHeight) {
  return std::min(std::max(columnHeight - roomForSettings, shortestPicture), width * 9 / 16);
}

}  // namespace qlm::ScreensPanel
