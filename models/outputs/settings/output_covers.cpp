/*
 * Keeps the recent covers and the configured one as the engine reports them, and sends changes to
 * it. A change is not written into the published values here; after a success the logos and
 * settings are read again, and apply takes in the settings.
 */
#include "models/outputs/settings/output_covers.h"

#include <algorithm>

#include "platform/strings.h"

namespace qlm {
namespace {

LogoRow logoRowOf(const pb::Logo& logo) {
  return {logo.logo(), qs(logo.name()), qs(logo.path()), logo.width(), logo.height(), logo.builtin()};
}

}  // namespace

std::vector<LogoRow> OutputCovers::recentLogoTiles() const {
  std::vector<LogoRow> tiles = recentLogos();
  // The built-in cover is removed before the cut, so it does not use up one of the four places.
  // Taking the smaller size keeps resize from padding a short list with blank rows.
  std::erase_if(tiles, std::mem_fn(&LogoRow::isBuiltin));
  tiles.resize(std::min(tiles.size(), recentLogoLimit));
  return tiles;
}

std::optional<LogoRow> OutputCovers::builtinLogo() const {
  const auto found = std::ranges::find_if(recentLogos(), &LogoRow::isBuiltin);
  return found == recentLogos->end() ? std::nullopt : std::optional(*found);
}

bool OutputCovers::isLogoSelected(std::uint64_t logo) const {
  // The caption is checked first because apply sets `shows` only along with a configured logo.
  // While the file is missing, no cover counts as selected.
  return logoCaption() == LogoCaption::shows && configuredLogo()->id == logo;
}

bool OutputCovers::isBuiltinLogoSelected() const {
  return logoCaption() == LogoCaption::shows && configuredLogo()->isBuiltin;
}

QString OutputCovers::chooseLogoHelp() const {
  return canChooseLogo() ? "Pick the image the Cover key shows"
                         : "Choose a new cover before going live. Recent covers work any time.";
}

bool OutputCovers::configureLogo(std::uint64_t logo) {
  pb::ConfigureLogoRequest request;
  request.set_logo(logo);
  if (!requests_.send(request)) return false;
  reloadLogos();
  reloadSettings_();
  return true;
}

bool OutputCovers::chooseLogo(const QString& path) {
  if (!canChooseLogo()) return false;
  pb::ImportLogoRequest request;
  request.set_source_path(utf8(path));
  const auto imported = requests_.call(request);
  if (!imported || !imported->has_logo()) return false;
  if (configureLogo(imported->logo().logo())) return true;
  // The import succeeded, so the list is read again although the cover was not changed. That read
  // would clear the notice if it succeeded, hiding why configuring was refused.
  requests_.keepingNotice([this] { reloadLogos(); });
  return false;
}

void OutputCovers::reloadLogos() {
  const auto answer = requests_.call(pb::ListLogosRequest());
  // A failed read leaves the list as it was.
  if (!answer) return;
  std::vector<LogoRow> rows;
  std::ranges::transform(answer->logos(), std::back_inserter(rows), logoRowOf);
  recentLogos = std::move(rows);
}

void OutputCovers::apply(const pb::GetSettingsResponse& settings) {
  configuredLogo = settings.has_logo() ? std::optional(logoRowOf(settings.logo())) : std::nullopt;
  // A missing file takes precedence, even when the settings also contain a logo.
  if (settings.configured_logo_missing()) {
    logoCaption = LogoCaption::missing;
  } else {
    logoCaption = settings.has_logo() ? LogoCaption::shows : LogoCaption::none;
  }
}

}  // namespace qlm
