// The pieces that the drawer's Screens tab is put together from. Main thread only.
#pragma once

#include "app/kit/controls/button.h"
#include "models/outputs/output_health.h"
#include "models/outputs/output_settings_model.h"
#include "models/outputs/settings/output_card_content.h"

namespace qlm {

class ThisMacsDisplayGate;

// The outputs, the spare screens, the cover, and the switch of this computer's own screen.
[[nodiscard]] ui::View screensList(OutputSettingsModel& model, ThisMacsDisplayGate& gate);
[[nodiscard]] ui::View outputListRow(OutputSettingsModel& model, const Published<OutputRow>& output);
[[nodiscard]] ui::View coverSection(OutputCovers& covers);

// The selected output's job, screen, picture and settings.
[[nodiscard]] ui::View screenDetailView(OutputSettingsModel& model, std::uint64_t output, Published<bool>& layersOpen);
[[nodiscard]] ui::View screenSettingsCard(OutputSettingsModel& model, const Published<OutputRow>& output,
                                          Published<bool>& layersOpen);
// The identifier of the card's block of layers.
inline constexpr auto layersFoot = "output-layers-foot";

// Amber or red for trouble, and otherwise the colour given.
[[nodiscard]] QColor healthInk(OutputHealth health, const QColor& healthy);
[[nodiscard]] OutputCardContent cardContent(const OutputSettingsModel& model, const OutputRow& output);

// A menu of choices that reports the one picked, unless that is in force already.
template <class Choice>
ui::MenuItems choiceItems(const std::vector<ScreenMenuRow<Choice>>& rows, const auto& identifierOf, auto pick) {
  ui::MenuItems items;
  for (const auto& row : rows) {
    const auto run = [pick, row] {
      if (!row.isChecked) pick(row.value);
    };
    items.push_back({.title = row.title, .run = run, .id = identifierOf(row.value), .line = row.line, .isChecked = row.isChecked});
  }
  return items;
}

// The five jobs, each identified by the prefix and its title.
[[nodiscard]] ui::MenuItems jobItems(const QString& prefix, std::optional<pb::OutputKind> current,
                                     std::function<void(pb::OutputKind)> pick);

}  // namespace qlm
