/*
 * Draws the blocks of a slide as rows, each with a dropdown for its settings. The list is keyed by
 * block kind alone, and each row looks up its present values by that kind, so an edit refreshes
 * the texts while the row and its open dropdown stay. Edits go back to the editor by slide, kind
 * and setting id, and the changed model then flows into the rows again. A block that was just
 * added is announced through the editor's openedBlock, which the matching row clears as it opens.
 */
#include "app/show/panels/slide_blocks.h"

#include <set>

#include "app/kit/controls/panel_controls.h"
#include "app/kit/kit.h"
#include "app/show/panels/countdown_menu.h"
#include "app/show/show_colours.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

using Chips = std::vector<std::pair<QString, QString>>;

// A wrapping line of pills, one chosen; pressing the chosen one does nothing.
View choiceChips(const Chips& choices, const QString& selected, const QString& identifier,
                 std::function<void(QString)> choose) {
  // `selected` is compared with ids, not titles. The titles in lower case form the chips' own ids,
  // so two chips of one line need different titles.
  std::vector<QWidget*> chips;
  for (const auto& [id, title] : choices) {
    const bool chosen = id == selected;
    // `chosen` is fixed when the chip is built. The line therefore has to be built again after a
    // choice, or the old chip would go on ignoring presses.
    chips.push_back(button(title, [choose, id, chosen] {
                      if (!chosen) choose(id);
                    })
                        .look(looks::pill)
                        .font(12)
                        .selected(chosen)
                        .id(identifier + "-" + title.toLower()));
  }
  return flow({.spacing = 4, .lineSpacing = 4}, chips).expandX().id(identifier);
}

// A colour typed as text, handed over whole on Return or on leaving, and only once it reads as a
// colour: each readable colour on the way is not an undo step of its own.
View typedColour(ShowEditorModel& editor, int slide, ShowBlockKind kind, const ShowBlockSetting& setting) {
  const QString id = setting.id;
  return panelField(setting.value, "#RRGGBB",
                    [&editor, slide, kind, id](const QString& typed) {
                      // Text that is not a colour is dropped and the block keeps its value. What
                      // is stored is the text as typed, less the blanks around it, and not a
                      // rewritten form of the colour.
                      if (!ShowEditorModel::rgba(typed)) return;
                      editor.blocks.setBlock(slide, kind, id, typed.trimmed());
                    })
      .id("show-editor-block-" + id + "-custom")
      .expandX();
}

// Picks the control by the type the setting carries: chips for a Choice, chips with a "Custom"
// entry for a Colour, and a text field for the rest. `custom` holds the ids of the settings whose
// Custom chip was pressed.
View control(ShowEditorModel& editor, int slide, ShowBlockKind kind, const ShowBlockSetting& setting,
             State<std::set<QString>> custom) {
  const QString id = setting.id;
  const auto pick = [&editor, slide, kind, id, custom](const QString& value) {
    // A copy is changed and set back whole, since it is setting the state that tells its readers
    // about the change.
    auto inCustom = custom();
    // "custom" is a word between the chips and this function, not a value for the block. It only
    // brings up the typed field; the block keeps its old colour until a readable one is entered.
    if (value == "custom") {
      inCustom.insert(id);
      custom.set(inCustom);
      return;
    }
    // Without this, choosing an offered colour after Custom would store it but leave the Custom
    // chip selected and the field open.
    inCustom.erase(id);
    custom.set(inCustom);
    editor.blocks.setBlock(slide, kind, id, value);
  };
  const QString identifier = "show-editor-block-" + id;
  if (const auto* choice = std::get_if<ShowBlockControl::Choice>(&setting.control.control)) {
    Chips chips;
    for (const auto& each : choice->choices) chips.emplace_back(each.id, each.title);
    return choiceChips(chips, setting.value, identifier, pick);
  }
  if (const auto* colour = std::get_if<ShowBlockControl::Colour>(&setting.control.control)) {
    // Custom is on for two reasons: its chip was pressed, or the stored value is not among the
    // offered ones. With choices "#111111" and "#222222", a stored "#345678" shows Custom at once,
    // while "#111111" shows it only after a press.
    const bool isCustom = custom().contains(id) || std::ranges::none_of(colour->choices, [&](const auto& each) {
                            return each.id == setting.value;
                          });
    Chips chips;
    // When two choices share an id only the first is kept; otherwise both chips would be selected
    // at the same time.
    for (const auto& each : colour->choices)
      if (std::ranges::none_of(chips, [&](const auto& known) { return known.first == each.id; }))
        chips.emplace_back(each.id, each.title);
    // Must stay the same word that `pick` tests for above.
    chips.emplace_back("custom", "Custom");
    return column({.spacing = 4, .align = Align::fill},
                  choiceChips(chips, isCustom ? QString("custom") : setting.value, identifier, pick),
                  isCustom ? static_cast<QWidget*>(typedColour(editor, slide, kind, setting)) : nullptr);
  }
  return textField(setting.value,
                   [&editor, slide, kind, id](const QString& text) { editor.blocks.setBlock(slide, kind, id, text); })
      .placeholder(setting.label)
      .id(identifier)
      .expandX();
}

View blockPopover(ShowEditorModel& editor, int slide, ShowBlockKind kind, Action close) {
  // Lives outside the rebuild, so a pressed Custom chip is remembered while the settings are built
  // again. The rebuild reads it at its start, which makes it run on a change to the set whatever
  // controls are drawn.
  const State<std::set<QString>> custom;
  return column({.spacing = 10, .padding = 12, .align = Align::fill},
                rebuild([&editor, slide, kind, custom]() -> QWidget* {
                  (void)custom();
                  const auto rows = editor.blocks.blockRows(slide);
                  // If the slide no longer has the block, the search ends at end() and the list of
                  // settings is left empty, with just the Remove button below.
                  const auto row = std::ranges::find(rows, kind, &ShowBlockRow::kind);
                  std::vector<QWidget*> settings;
                  if (row != rows.end()) {
                    for (const auto& setting : row->settings)
                      settings.push_back(column({.spacing = 4, .align = Align::fill},
                                                text(setting.label, 9, colours::secondaryText),
                                                control(editor, slide, kind, setting, custom)));
                  }
                  return column({.spacing = 10, .align = Align::fill}, settings);
                }),
                row(button("Remove",
                           [&editor, slide, kind, close] {
                             // Closes first, because removing the block takes away the row that
                             // this popover hangs from.
                             close();
                             editor.blocks.removeBlock(slide, kind);
                           })
                        .id("show-editor-block-remove"),
                    spacer()))
      .width(260);
}

using RowsOf = std::function<std::vector<ShowBlockRow>()>;

// One block's row; it keeps its open dropdown while its slide keeps the block, whatever its values.
View blockRow(ShowEditorModel& editor, int slide, ShowBlockKind kind, RowsOf rows) {
  const State<bool> open(false);
  // Looks the block up afresh on each call, which is what lets the texts below follow new values.
  // While a block is being taken away the search can fail; a row with only its kind set then
  // stands in, giving empty texts instead of a read past the end.
  const auto block = [rows, kind] {
    const auto all = rows();
    const auto found = std::ranges::find(all, kind, &ShowBlockRow::kind);
    return found == all.end() ? ShowBlockRow{.kind = kind} : *found;
  };
  const auto isCountdown = [block] { return block().countdown.has_value(); };
  // Takes up the request to open a newly added block. Rows for another slide or kind return at
  // once and leave it for the right one; the matching row clears it first, so it is acted on once
  // and does not reopen the dropdown later.
  const auto openIfAdded = [&editor, slide, kind, open] {
    if (editor.openedBlock() != ShowOpenedBlock{slide, kind}) return;
    editor.openedBlock = std::nullopt;
    editor.inserts.revealBlockRow(slide, kind);
    open.set(true);
  };
  return hoverable([&editor, slide, kind, open, block, isCountdown](const Published<bool>& hovered) {
           // An open dropdown keeps the row lit even after the pointer has moved off it into the
           // popover.
           const auto lifted = [&hovered, open] { return open() || hovered(); };
           return static_cast<QWidget*>(
               pressable(row({.spacing = 10, .padding = {6, 0, 10, 0}},
                             centered(icon([block] { return block().icon; }, 12).ink(colours::dimmedText))
                                 .size(40, 24)
                                 .radius(4)
                                 .fill(colours::quiet),
                             text([block] { return block().title; }, 13, colours::primaryText)
                                 .weight([isCountdown] { return isCountdown() ? Weight::semibold : Weight::regular; })
                                 .rigid(),
                             text([block] { return block().summary; }, 12, colours::secondaryText), spacer(),
                             switchOn([block] { return block().countdown; },
                                      [](const std::optional<CountdownPickerRow>& countdown) -> QWidget* {
                                        // Blocks other than countdowns have no reading, so nothing
                                        // takes up the space before the arrow.
                                        if (!countdown) return nullptr;
                                        return showCountdownReading(*countdown);
                                      }),
                             text("▾", 10, white(0.245)).rigid()),
                         [&editor, slide, kind, open] {
                           // The same two steps, in the same order, as for a block that was just
                           // added.
                           editor.inserts.revealBlockRow(slide, kind);
                           open.set(true);
                         })
                   .height(38)
                   .radius(6)
                   .fill([lifted] { return lifted() ? colours::quiet : rgb(0x262626); })
                   .border([open, &hovered] {
                     if (open()) return colours::accent;
                     return hovered() ? colours::restingEdge : colours::hairline;
                   })
                   .label([block] { return block().title + ", " + block().summary; })
                   .expandX()
                   .id("show-editor-block-" + rawValue(kind))
                   .popoverWhile([open] { return open(); },
                                 [&editor, slide, kind, open] {
                                   // Shared by both kinds of popover; clearing `open` is what
                                   // closes them.
                                   const Action close = [open] { open.set(false); };
                                   // A countdown opens its own menu in place of the settings.
                                   if (kind == ShowBlockKind::countdown)
                                     return static_cast<QWidget*>(showCountdownMenu(editor, slide, close));
                                   return static_cast<QWidget*>(blockPopover(editor, slide, kind, close));
                                 },
                                 {.id = "show-block-popover-" + rawValue(kind), .onClose = [open] { open.set(false); }}));
         })
      .expandX()
      .effect([&editor, openIfAdded] {
        (void)editor.openedBlock();
        // Reading openedBlock in the effect is what makes it run again on a new request. The
        // answer is posted, not run on the spot, because it clears that same value and would
        // otherwise change it from within the effect reading it.
        postToMain(nullptr, openIfAdded);
      })
      .onShown([&editor, isCountdown](bool shown) {
        // Countdown values depend on the clock, so they are read again for the present time when a
        // countdown's row comes on screen. Other blocks skip this.
        if (shown && isCountdown()) editor.countdowns.readCountdowns(QDateTime::currentDateTime());
      });
}

}  // namespace

// Shows the blocks at one line's band when `line` is given, and those at the slide's foot when it
// is not.
View showSlideBlocksView(ShowEditorModel& editor, int slide, std::optional<int> line) {
  const auto rows = [&editor, slide, line] {
    return line ? editor.blocks.bandRows(slide, *line) : editor.blocks.footRows(slide);
  };
  // Slide 2 gives "show-editor-blocks-2" for the foot and "show-editor-blocks-2-line-0" for its
  // first band, so several of these views can be told apart.
  const QString identifier =
      "show-editor-blocks-" + QString::number(slide) + (line ? "-line-" + QString::number(*line) : QString());
  // The kinds serve as the keys of the list. A changed title or colour leaves them as they were,
  // so no row is made anew; adding or removing a block affects only its own row. This relies on a
  // kind appearing once in `rows`, as the rows find their values by kind.
  const auto kinds = [rows] {
    std::vector<ShowBlockKind> made;
    for (const auto& row : rows()) made.push_back(row.kind);
    return made;
  };
  return forEach(column({.spacing = 8, .align = Align::fill}), kinds, std::identity(),
                 [&editor, slide, rows](ShowBlockKind kind) { return blockRow(editor, slide, kind, rows); })
      .expandX()
      .id(identifier);
}

}  // namespace qlm
