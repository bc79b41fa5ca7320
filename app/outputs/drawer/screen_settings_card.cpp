/*
 * Builds the settings card for one output: stage theme, picture fit, layers and sound. Values go
 * to the kit as callbacks that read the published row, and a press goes to the model with the
 * row's id, so no view here writes to the row itself. The one piece of state the card changes
 * directly is layersOpen, which the caller owns: the layers button flips it, and the routing
 * checkboxes show by it. Since the callbacks hold references, the model, the output and the flag
 * must outlive the view.
 */
#include "app/kit/kit.h"
#include "app/kit/layout/master_detail.h"
#include "app/outputs/drawer/drawer_parts.h"
#include "models/assistant/ui_elements.h"
#include "models/outputs/output_layers.h"
#include "models/theme/theme_editor_model.h"

namespace qlm {
using namespace ui;
namespace {

using Output = Published<OutputRow>;

// The label is a callback too, so the spoken text follows the value: the name "Picture fit" with a
// value of "Fill" is spoken as "Picture fit, Fill". Name and value are captured by copy because
// the callback outlives this call.
Button valueButton(const QString& spokenName, const Value<QString>& value, Value<QString> caret = "caret-open") {
  return pressable(row({.spacing = 4, .padding = {8, 0}}, text(value, tokens::textName, DrawerStyle::primary),
                       icon(std::move(caret), 11).ink(DrawerStyle::tertiary)))
      .label([spokenName, value] { return spokenName + ", " + value(); })
      .height(28)
      .radius(tokens::radiusControl)
      .pressFill(DrawerStyle::rowHover);
}

MenuItems stageThemeItems(OutputSettingsModel& model, const OutputRow& output) {
  MenuItems items;
  for (const auto& [theme, name] : model.stageThemePicks()) {
    // The callback copies the id and the theme, so it needs neither the row nor the list of picks
    // when it runs.
    items.push_back({.title = name,
                     .run = [&model, id = output.id, theme] { model.configure(id, {.stageTheme = theme}); },
                     .id = qformat("output-stage-theme-{}", theme),
                     .isChecked = theme == output.stageTheme});
  }
  // Copies the whole row, since editTheme takes one and the reference may be gone when the item
  // runs. A theme that can't be edited disables the item instead of dropping it.
  items.push_back({.title = ThemeEditorModel::editThemeLink + "…",
                   .run = [&model, output] { model.editTheme(output); },
                   .id = "output-edit-theme",
                   .isEnabled = OutputSettingsModel::canEditTheme(output),
                   .ruleAbove = true});
  return items;
}

View stageTheme(OutputSettingsModel& model, const Output& output) {
  return valueButton("Stage theme", [&] { return ScreensPanel::themeTitle(output->stageTheme, model.stageThemeChoices()); })
      .id("output-stage-theme")
      .help("Choose the stage theme this Stage screen shows")
      .menu([&] { return stageThemeItems(model, output()); }, DropdownAlignment::trailing);
}

View pictureFit(OutputSettingsModel& model, const Output& output) {
  // The rows are made from the fit at the time of the call, not from the fit when the card was
  // built.
  const auto items = [&] {
    return choiceItems(ScreensPanel::fitRows(output->canvasFit), ScreensPanel::fitIdentifier,
                       [&model, id = output->id](pb::CanvasFit fit) { model.configure(id, {.canvasFit = fit}); });
  };
  return valueButton("Picture fit", [&] { return ScreensPanel::fitTitle(output->canvasFit); })
      .id("output-fit")
      .menu(items, DropdownAlignment::trailing);
}

View layersValue(OutputSettingsModel& model, const Output& output, Published<bool>& layersOpen) {
  // These callbacks refer to the model and the output, not to locals of this function, so they may
  // be kept after it returns.
  const auto value = [&] { return ScreensPanel::layersValue(output(), model.rows->size()); };
  const auto isSoleOutput = [&] { return model.rows->size() == 1; };
  const auto summary = [&] { return ScreensPanel::layersSummary(output(), model.rows->size()); };
  // Both forms are built, and opposite conditions show one of them. With exactly one output it is
  // plain text; with two, or none, it is the button that opens the routing rows.
  return row(text(value, tokens::textName, DrawerStyle::tertiary)
                 .padding({8, 0})
                 .id("output-layers-value")
                 .help(summary)
                 .visible(isSoleOutput),
             valueButton("Customize layers", value, [&] { return layersOpen() ? "caret-open" : "caret-shut"; })
                 .onPress([&] { layersOpen = !layersOpen(); })
                 .id("output-customize-layers")
                 .help(summary)
                 .selected(layersOpen)
                 .selectedFill(DrawerStyle::rowHover)
                 .visible(std::not_fn(isSoleOutput)));
}

View routingRow(OutputSettingsModel& model, const Output& output, pb::LayerKind layer) {
  // The tick is read from the published mask. A press passes this one layer to the model, so no
  // new mask is worked out here from a row that may be out of date.
  return row(checkbox(layerLabel(layer), [&output, layer] { return maskCarries(output->layers, layer); },
                      [&model, &output, layer](bool on) { model.setRouting(output->id, layer, on); })
                 .id(qformat("output-routing-{}", static_cast<int>(layer)))
                 .ink(DrawerStyle::primary),
             spacer(8), text(layerLine(layer), tokens::textBody, DrawerStyle::tertiary))
      .minHeight(26);
}

View routing(OutputSettingsModel& model, const Output& output) {
  return column({.align = Align::fill}, divider(DrawerStyle::divider),
                column({.padding = {12, 6, 12, 8}, .align = Align::fill},
                       each(routableLayers, [&](pb::LayerKind layer) { return routingRow(model, output, layer); })))
      .id(layersFoot);
}

}  // namespace

View screenSettingsCard(OutputSettingsModel& model, const Output& output, Published<bool>& layersOpen) {
  const QString soundTitle = "Play video sound here";
  const auto sound = toggle([&] { return output->audio; }, [&](bool on) { model.configure(output->id, {.audio = on}); });
  // The stage theme line is wrapped with its own divider so that both vanish together for other
  // kinds of output. The routing rows check the count as well as the flag: if they are open with
  // two outputs and one goes, the button that closes them is hidden, so the count must hide them
  // too. The flag stays true, and they show again once there is a second output.
  return settingLines(
      column({.align = Align::fill}, settingLine("Stage theme", stageTheme(model, output)), divider(DrawerStyle::divider))
          .visible([&] { return output->kind == pb::OUTPUT_KIND_STAGE; }),
      settingLine("Picture fit", pictureFit(model, output)), divider(DrawerStyle::divider),
      settingLine("Layers", layersValue(model, output, layersOpen)),
      routing(model, output).visible([&] { return layersOpen() && model.rows->size() != 1; }),
      divider(DrawerStyle::divider),
      settingLine(soundTitle, sound.id(QlmUiElement::outputAudio).label(soundTitle).margin({0, 0, 4, 0})));
}

}  // namespace qlm
