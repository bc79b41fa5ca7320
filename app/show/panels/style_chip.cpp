// One style of the show (its background, font or text size) as a pill that shows its value and opens
// the choices, with a live colour picker for a colour of its own.
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "app/show/show_colours.h"
#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

// One line of the chip's menu as plain data, worked out by chipRows and drawn by chipLine. The id
// is either the value that a choice sets or one of "#default", "#custom" and "#reset", which the
// menu's pick handler tells apart from values. For the mark at the left, wheel wins over swatch,
// and swatch over swatchSlot.
struct ChipRow {
  QString id;
  QString title;
  bool isCurrent = false;
  std::optional<pb::Rgba> swatch;
  bool swatchSlot = false;
  bool wheel = false;
  bool separated = false;
  bool isAction = false;
};

// Puts the lines in menu order: the default, the choices, the custom colour, the reset. A font or
// text size gets no default and no custom line, so its way back is the reset line.
std::vector<ChipRow> chipRows(const ShowStyleItem& item, const QString& resetTitle) {
  std::vector<ChipRow> rows;
  // The item's swatch is lent to this line only while the default is in force. Otherwise
  // swatchSlot draws an empty bordered square, which keeps the titles in line.
  if (item.isColor && item.offersDefault)
    rows.push_back({.id = "#default",
                    .title = ShowStyles::defaultBackground,
                    .isCurrent = item.isDefault,
                    .swatch = item.isDefault ? item.swatch : std::nullopt,
                    .swatchSlot = true});
  for (const auto& choice : item.choices) {
    // A colour that comes from the default can equal a preset's id. The preset is then left
    // unticked, so that the default line and the preset are not both marked as current.
    const bool same = choice.id == item.value;
    rows.push_back({.id = choice.id,
                    .title = choice.title,
                    .isCurrent = same && (!item.isColor || !item.isDefault),
                    .swatch = item.isColor ? ShowEditorModel::rgba(choice.id) : std::nullopt,
                    .swatchSlot = item.isColor});
  }
  if (item.isColor) {
    // A colour counts as custom when it is set, not the default, and no choice has it as its id.
    // With the single choice "#000000FF", the value "#123456FF" ticks this line and gives it a
    // swatch; an empty value does neither.
    const bool custom = !item.isDefault && !item.value.isEmpty() &&
                        std::ranges::none_of(item.choices, [&](const auto& choice) { return choice.id == item.value; });
    rows.push_back({.id = "#custom",
                    .title = "Custom…",
                    .isCurrent = custom,
                    .swatch = custom ? ShowEditorModel::rgba(item.value) : std::nullopt,
                    .wheel = true,
                    .separated = true});
  }
  // A colour that offers a default needs no reset line, because picking "#default" clears the
  // style just as "#reset" does.
  if (item.overridden && (!item.isColor || !item.offersDefault))
    rows.push_back({.id = "#reset", .title = resetTitle, .separated = true, .isAction = true});
  return rows;
}

// Draws one line and runs pick when it is pressed. The tick is laid out on unticked lines too, at
// opacity 0, so the titles get the same width either way. A font or size line has a null mark.
View chipLine(const ChipRow& line, Action pick) {
  QWidget* mark = nullptr;
  if (line.wheel) {
    mark = colourWheel(14);
  } else if (line.swatch) {
    mark = swatch(paintedColour(*line.swatch), 14);
  } else if (line.swatchSlot) {
    mark = box().size(14).radius(3).border(colours::restingEdge);
  }
  auto title = text(line.title, 13, line.isAction ? colours::onInk : colours::primaryText);
  return pressable(
             row({.spacing = 8, .padding = {8, 0}}, mark, title.expandX(),
                 line.wheel && line.swatch ? static_cast<QWidget*>(swatch(paintedColour(*line.swatch), 12))
                                           : nullptr,
                 gap(12), icon("check", 11).ink(colours::primaryText).opacity(line.isCurrent ? 1.0 : 0.0)),
             std::move(pick))
      .height(26)
      .radius(4)
      .hoverFill(colours::quiet)
      .selected(line.isCurrent)
      .selectedFill(transparent)
      .label(line.title)
      .expandX()
      .id("show-chip-choice-" + line.id);
}

}  // namespace

// The item function is called again in each binding, so the chip follows the show, and it may
// return nothing. The menu instead works on a copy taken when it is built. The editor is captured
// by reference throughout and has to outlive the chip.
View showStyleChip(ShowEditorModel& editor, ShowStyleKey key, std::function<std::optional<ShowStyleItem>()> item) {
  const State<bool> open(false), picking(false);
  // Written when the chip is pressed and read later by the colour picker. The two callbacks share
  // it through the pointer; a plain captured copy would stay empty in the picker.
  auto target = std::make_shared<std::optional<ShowStyleTarget>>();
  const auto blocked = [item] { return item() ? item()->blocked : std::nullopt; };
  const auto face =
      row({.spacing = 5}, text(label(key), 12, colours::secondaryText).rigid(),
          dot(colours::accent, 5).visible([item] { return item() && item()->overridden; }),
          rebuild([item, blocked]() -> QWidget* {
            const auto now = item();
            if (!now || !now->swatch || blocked()) return nullptr;
            return swatch(paintedColour(*now->swatch), 12);
          }),
          text([&editor, item] { return item() ? editor.styles.styleChipValue(*item()) : QString(); }, 12,
               [item] { return item() && item()->overridden ? colours::primaryText : colours::dimmedText; })
              .expandX(),
          text("▾", 9, colours::secondaryText).rigid());
  const auto menu = [&editor, item, open, picking, target] {
    const auto now = item();
    // The menu builder has to return a widget even when there is no item to show.
    if (!now) return static_cast<QWidget*>(box().size(1));
    const ShowStyleItem shown = *now;
    const auto pick = [&editor, shown, open, picking](const QString& id) {
      // The custom line only folds the picker in or out and leaves the menu open. The other lines
      // close the menu first and then change the style.
      if (id == "#custom") {
        picking.set(!picking());
        return;
      }
      open.set(false);
      if (id == "#reset" || id == "#default") {
        editor.styles.clearStyle(shown.key);
      } else {
        editor.styles.setStyle(shown.key, id);
      }
    };
    std::vector<QWidget*> lines;
    for (const ChipRow& row : chipRows(shown, editor.styles.styleResetTitle())) {
      if (row.separated) lines.push_back(box().height(1).fill(colours::hairline).expandX().margin({0, 4}));
      lines.push_back(chipLine(row, [pick, id = row.id] { pick(id); }));
    }
    return static_cast<QWidget*>(column(
        {.align = Align::fill}, scrollView(column({.padding = 5, .align = Align::fill}, lines)).width(220).maxHeight(340),
        when([picking] { return picking(); },
             [&editor, shown, target] {
               return liveColourPicker(ShowEditorModel::rgba(shown.value),
                                       [&editor, key = shown.key, target](const QString& hex, const QUuid& gesture) {
                                         // One drag is one step, on the target the menu opened on.
                                         editor.styles.setStyle(key, hex, *target, ShowStyles::gestureKey(key, gesture));
                                       })
                   .margin({8, 0, 8, 8});
             })
            .transition(MotionTransition::fade)));
  };
  return pressable(face,
                   [&editor, open, picking, target] {
                     // The order matters: the picker is folded away and the target is noted before
                     // open is set, because opening brings up the menu that uses both.
                     picking.set(false);
                     *target = editor.styles.styleTarget();
                     open.set(true);
                   })
      .look(looks::pill)
      .font(12)
      .selected([open] { return open(); })
      .selectedFill(looks::pill.normal.fill)
      .selectedBorder(colours::liftedEdge)
      .enabled([blocked] { return !blocked().has_value(); })
      .opacity([blocked] { return blocked() ? 0.6 : 1.0; })
      .help([blocked] { return blocked().value_or(QString()); })
      .label([&editor, key, item] {
        return label(key) + ", " + (item() ? editor.styles.styleChipValue(*item()) : QString());
      })
      .value([item] { return item() && item()->overridden ? QString("set here") : QString("inherited"); })
      .expandX()
      .id("show-editor-style-" + rawValue(key))
      .popoverWhile([open] { return open(); }, menu,
                    {.id = "show-chip-menu-" + rawValue(key),
                     .placement = DropdownPlacement::below,
                     .onClose = [open] { open.set(false); }});
}

}  // namespace qlm
