// The settings of a box that is a block of its own: a QR code's size and place, a lower third's
// place and band colour, and a countdown's timer.
#include "app/kit/controls/panel_controls.h"
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"

namespace qlm {

using namespace ui;

namespace {

// Asks the model for the setting `key` and draws it as a row of segments. An absent setting, or
// one whose control is not a Choice, gives an empty View, so the caller can list a row without
// first checking that the block has it.
View settingRow(ShowEditorModel& editor, int slide, std::uint32_t element, ShowBlockKind kind, const QString& key) {
  const auto setting = editor.blocks.elementSetting(slide, element, key);
  if (!setting) return {};
  const auto* choice = std::get_if<ShowBlockControl::Choice>(&setting->control.control);
  if (!choice) return {};
  // One string names both the row and, as the stem, its segments; for the key "align" it ends in
  // "-align".
  const QString identifier = "show-element-" + rawValue(kind) + "-" + key;
  // The callback runs long after this function has returned, so slide, element and key are
  // captured by value. Only the editor is held by reference, and it must outlive the row.
  return panelRow(setting->label, panelSegments(choice->choices, setting->value,
                                                [&editor, slide, element, key](const QString& id) {
                                                  editor.blocks.setElementSetting(slide, element, key, id);
                                                },
                                                identifier))
      .id(identifier);
}

// Draws the offered band colours as swatches, followed by one that opens a colour picker.
// `customBand` says whether that picker is open; the caller owns it, so it survives this row being
// built again.
View bandRow(ShowEditorModel& editor, int slide, std::uint32_t element, State<bool> customBand) {
  const auto setting = editor.blocks.elementSetting(slide, element, "band");
  if (!setting) return {};
  const auto* colour = std::get_if<ShowBlockControl::Colour>(&setting->control.control);
  if (!colour) return {};
  // The ids of the offered colours, against which isCustomFill decides whether the present value
  // is one of the user's own.
  QStringList ids;
  for (const auto& choice : colour->choices) ids << choice.id;
  const QString value = setting->value;
  const bool custom = ShowEditorPanelModel::isCustomFill(value, ids);
  std::vector<QWidget*> cells;
  for (const auto& choice : colour->choices) {
    // Letter case is ignored, so a stored "#ffcc00" still rings the swatch offered as "#FFCC00".
    const bool current = choice.id.compare(value, Qt::CaseInsensitive) == 0;
    cells.push_back(pressable(showSwatchFace(choice.id, 16, current),
                              [&editor, slide, element, id = choice.id] {
                                editor.blocks.setElementSetting(slide, element, "band", id);
                              })
                        .help(choice.title)
                        .label("Band, " + choice.title)
                        .selected(current)
                        .id("show-element-lowerThird-band-" + choice.title.toLower()));
  }
  // Pressing this swatch only opens the picker; the band changes once the picker reports a colour.
  // The help text is empty while the picker is open.
  cells.push_back(pressable(customSwatch(16, custom), [customBand] { customBand.set(true); })
                      .help([customBand] { return customBand() ? QString() : ShowEditorPanelModel::customTitle; })
                      .label("Band, " + ShowEditorPanelModel::customTitle)
                      .selected(custom)
                      .id("show-element-lowerThird-band-custom")
                      .popoverWhile([customBand] { return customBand(); },
                                    [&editor, slide, element, value, customBand] {
                                      // The picker starts from the band colour as it was when this
                                      // row was built.
                                      return static_cast<QWidget*>(
                                          colourPicker(ShowEditorModel::rgba(value),
                                                       [&editor, slide, element, customBand](const QString& hex) {
                                                         editor.blocks.setElementSetting(slide, element, "band", hex);
                                                         // Shuts the picker after a pick. Closing it in
                                                         // another way ends in the same state through
                                                         // onClose, so the flag does not stay true without a
                                                         // popover.
                                                         customBand.set(false);
                                                       })
                                              .padding(8));
                                    },
                                    {.id = "show-element-band-custom",
                                     .placement = DropdownPlacement::below,
                                     .onClose = [customBand] { customBand.set(false); }}));
  return panelRow(setting->label, swatchGrid(std::move(cells))).id("show-element-lowerThird-band");
}

}  // namespace

View showElementBlockRows(ShowEditorModel& editor, std::uint32_t element) {
  // Made outside the rebuild, whose lambda holds a copy sharing the same value. Inside, each new
  // setting value would start it at false again and shut an open picker.
  const State<bool> customBand(false);
  return rebuild([&editor, element, customBand]() -> QWidget* {
    const int slide = editor.currentSlide();
    const auto kind = editor.blocks.elementBlockKind(slide, element);
    if (!kind) {
      // A countdown is recognised here, through blockKind, when elementBlockKind gives no kind. It
      // has an inspector of its own, addressed by slide alone; other boxes without a kind get no
      // rows.
      if (editor.blocks.blockKind(slide, element) == ShowBlockKind::countdown)
        return showCountdownInspector(editor, slide);
      return nullptr;
    }
    // The place row is asked for with either kind, size only with a QR code and band only with a
    // lower third. An empty View stands in for a row that does not apply.
    return column({.spacing = 8, .align = Align::fill},
                  *kind == ShowBlockKind::qr ? settingRow(editor, slide, element, *kind, "size") : View(),
                  settingRow(editor, slide, element, *kind, "align"),
                  *kind == ShowBlockKind::lowerThird ? bandRow(editor, slide, element, customBand) : View());
  });
}

}  // namespace qlm
