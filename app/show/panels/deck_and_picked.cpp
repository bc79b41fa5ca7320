// The slide face while styles go to the whole show, and the face of several picked slides.
#include "app/editor/page/page_controls.h"
#include "app/kit/controls/panel_controls.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "app/transitions/transition_picker.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/stage/stage_model.h"
#include "models/show/strip/strip_model.h"
#include "models/theme/theme_editor_model.h"

namespace qlm {

using namespace ui;

namespace {

using Themes = std::vector<pb::ListThemesResponse::ThemeSummary>;

}  // namespace

// The theme list is held in one state that the name, the menu and the effect share. It is read
// when the sections are shown, again when the theme choices are asked for, and once more when the
// show takes a theme the list does not know.
View showDeckSections(ShowEditorModel& editor) {
  const State<Themes> themes;
  const auto themeId = [&editor] { return editor.show().theme(); };
  // The engine lists the fonts once for each showing of the sections, not for each redraw.
  const QStringList fonts = editor.styles.fontChoices();
  std::vector<QWidget*> chips;
  for (const ShowStyleKey key : allShowStyleKeys) {
    // The chip is given a closure that makes the style items again and picks out its own key, so
    // it shows the present value after a change elsewhere. It yields nothing when the items do not
    // include that key. The fonts are captured by value, which spares asking for them again here.
    chips.push_back(showStyleChip(editor, key, [&editor, key, fonts]() -> std::optional<ShowStyleItem> {
      for (auto& made : editor.styles.styleItems(fonts))
        if (made.key == key) return made;
      return std::nullopt;
    }));
  }
  return column({.spacing = 8, .align = Align::fill},
                panelRow(ShowEditorPanelModel::themeTitle,
                         pageSelectValue(
                             {.value = [themes, themeId] { return ShowWords::themeName(themeId(), themes()); },
                              .choices =
                                  [&editor, themes, themeId] {
                                    // The list is read again before the rows are made, so a theme
                                    // added since the last showing is offered, and the name beside
                                    // the label is drawn from the same list.
                                    themes.set(editor.themeChoices());
                                    PageChoices made;
                                    for (const auto& row : ShowWords::themeRowChoices(themes(), themeId()))
                                      made.push_back({QString::number(row.theme), row.name, row.isCurrent});
                                    return made;
                                  },
                              .pick =
                                  [&editor](const QString& id) {
                                    bool ok = false;
                                    // Theme ids are 64 bits wide, so they are parsed as such;
                                    // toInt would refuse one above 2147483647. Text that is not a
                                    // number leaves the show's theme as it is.
                                    const std::uint64_t theme = id.toULongLong(&ok);
                                    if (ok) editor.setTheme(theme);
                                  },
                              .identifier = "show-editor-theme"})
                             .expandX()),
                when([&editor] { return bool(editor.openThemeEditor); },
                     [&editor] {
                       // Offered while the editor has an openThemeEditor to call; without one the
                       // press would have nothing to open.
                       return button(ThemeEditorModel::editThemeItem, [&editor] { editor.editTheme(); })
                           .look(looks::link)
                           .id("edit-theme");
                     }),
                chips,
                rebuild([&editor]() -> QWidget* {
                  // The empty font list is enough here, as just the keys and the overridden flags
                  // are used.
                  const auto items = editor.styles.styleItems({});
                  // With nothing overridden there is nothing to reset, so the button is left out
                  // rather than shown disabled.
                  if (std::ranges::none_of(items, &ShowStyleItem::overridden)) return nullptr;
                  return button(ShowEditorPanelModel::resetToTheme,
                                [&editor, items] {
                                  // Walks the captured copy of the items, so clearing one style
                                  // cannot disturb the list being walked. Styles that already
                                  // follow the theme are skipped.
                                  for (const auto& item : items)
                                    if (item.overridden) editor.styles.clearStyle(item.key);
                                })
                      .look(looks::panelPill)
                      .id("show-deck-reset");
                }))
      // A theme made since the list was read is read in as soon as the show takes it.
      .effect([&editor, themes, themeId] {
        // Theme 0 is not looked for in the list. For another id that is missing, the read is
        // posted rather than done here, because this effect itself reads themes and would
        // otherwise set the state in the middle of its own run. Once the list holds the theme, the
        // test fails and nothing more is posted.
        const std::uint64_t theme = themeId();
        if (theme != 0 && std::ranges::none_of(themes(), [theme](const auto& known) { return known.theme() == theme; }))
          postToMain(nullptr, [&editor, themes] { themes.set(editor.themeChoices()); });
      })
      .onShown([&editor, themes](bool shown) {
        if (shown) themes.set(editor.themeChoices());
      })
      .id("show-deck-sections");
}

// The panel for several picked slides works through the strip alone for fill, transition and
// duplicating; the editor just supplies the background presets. Where the picked slides differ, a
// mixed label appears under the control concerned.
View showPickedPanel(ShowEditorModel& editor, ShowStripModel& strip) {
  // A builder rather than a finished widget, because it is used in two places, under the fill and
  // under the transition, and each needs a label of its own.
  const auto mixed = [&strip] {
    return text([&strip] { return strip.mixedLabel(); }, 12, tokens::textTertiary).id("show-picked-mixed");
  };
  // The swatches are laid out again when the list of presets changes; a change of the picked fill
  // just moves the mark.
  auto swatches = switchOn([&editor] { return editor.styles.backgroundPresets(); },
                           [&strip](const ShowBlockChoices& presets) -> QWidget* {
                             std::vector<QWidget*> cells;
                             for (const auto& preset : presets) {
                               // Copied out of the preset because the closures below outlive the
                               // loop and the list it walks.
                               const QString id = preset.id;
                               // The swatch face and the selected state share this test, so the
                               // drawn mark and the reported one cannot disagree. It asks the
                               // strip rather than remembering the press.
                               const auto current = [&strip, id] { return strip.pickedFill() == id; };
                               cells.push_back(pressable(showSwatchFace(id, 18, current), [&strip, id] { strip.setFill(id); })
                                                   .help(preset.title)
                                                   .label(preset.title)
                                                   .selected(current)
                                                   .id("show-picked-fill-" + id));
                             }
                             return flow({.spacing = 6, .lineSpacing = 4}, cells);
                           });
  // When the strip gives no picked transition, pick falls back to the base one so that the picker
  // has a value to work from, and noneChosen reports true so that this fallback is not taken for a
  // choice.
  return column({.spacing = 12, .align = Align::fill},
                text(ShowEditorPanelModel::backgroundTitle, 12, tokens::textTertiary),
                column({.spacing = 4, .align = Align::fill},
                       row({.spacing = 6}, text(ShowEditorPanelModel::fillTitle, 12, tokens::textSecondary).rigid(),
                           spacer(), swatches),
                       when([&strip] { return strip.isFillMixed(); }, mixed)),
                transitionPickerView(
                    {.pick = [&strip] { return strip.pickedTransition().value_or(strip.baseTransition()); },
                     .identifier = "show-picked-transition",
                     .noneChosen = [&strip] { return !strip.pickedTransition().has_value(); },
                     .choose = [&strip](const TransitionPick& pick) { strip.setTransition(pick); },
                     .columns = 4}),
                when([&strip] { return strip.isTransitionMixed(); }, mixed),
                when([&strip] { return strip.canClearTransition(); },
                     [&strip] {
                       // Removing is done by setting no transition, through the same call that the
                       // picker uses to set one.
                       return row(button(ShowStageModel::removeTitle, [&strip] { strip.setTransition(std::nullopt); })
                                      .look(looks::subtle)
                                      .id("show-picked-transition-remove"),
                                  spacer());
                     }),
                row(button([&strip] { return strip.duplicateLabel(); }, [&strip] { strip.duplicate(); })
                        .look(looks::subtle)
                        .id("show-picked-duplicate"),
                    spacer()))
      .id("show-picked-panel");
}

}  // namespace qlm
