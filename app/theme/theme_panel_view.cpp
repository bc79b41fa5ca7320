/*
 * Builds the side panel of the theme editor in two forms: the whole theme as folding sections, and
 * one selected text role. The views keep no state of their own. Labels, fills and visibility are
 * lambdas that read ThemeEditorModel, and clicks call back into it, so what is open or selected
 * lives in the model as well. For a theme, themePanelView picks the sections by the theme's kind,
 * and sectionView wraps what sectionContent builds for one of them. The lambdas hold the model by
 * reference and run after the builders return, so the model has to outlive the widgets.
 */
#include "app/theme/theme_panel_view.h"

#include "app/kit/inspector/inspector.h"
#include "app/kit/kit.h"
#include "app/media/picker/media_picker_view.h"
#include "app/transitions/transition_picker.h"
#include "models/show/editor/show_editor_model.h"
#include "models/theme/theme_editor_model.h"

namespace qlm {
namespace {

using namespace ui;

// The word goes into widget identifiers such as theme-panel-header-default-for and is not shown to
// the operator. Changing one renames the widgets for whatever looks them up by identifier.
QString sectionKey(ThemeSection section) {
  switch (section) {
    case ThemeSection::text: return "text";
    case ThemeSection::background: return "background";
    case ThemeSection::slides: return "slides";
    case ThemeSection::transitions: return "transitions";
    case ThemeSection::defaultFor: return "default-for";
    case ThemeSection::usedBy: return "used-by";
  }
  // Reaching this is undefined behaviour, so a new ThemeSection needs a case here and in
  // sectionContent before anything can pass it in.
  std::unreachable();
}

// The open background section is called theme-panel-screen because theme-panel-background already
// names the choice of kind inside it. The other sections follow the plain pattern, so slides gives
// theme-panel-slides.
QString openIdentifier(ThemeSection section) {
  return section == ThemeSection::background ? "theme-panel-screen" : "theme-panel-" + sectionKey(section);
}

View caption(const QString& words) { return text(words, tokens::textBody, tokens::pageText3).rigid(); }

// The fixed label width of 64 makes the controls of rows stacked in a section start at the same
// place.
View panelRow(const QString& words, QWidget* content) {
  return row({.spacing = 10}, text(words, tokens::textBody, tokens::pageText2).width(64).rigid(), content);
}

// The tile is asked from the model again by each binding, so an edit to the role changes its words
// and ink without building the tile anew. A role that is set gets the brighter pair of inks, one
// that is not set the dimmer pair. The role is captured by value because the lambdas outlive this
// call.
View roleTileView(ThemeEditorModel& model, pb::TextRole role) {
  const auto tile = [&model, role] { return model.roleTile(role); };
  const auto isSelected = [&model, role] { return model.selectedRole() == role; };
  return pressable(row({.spacing = 10, .padding = 8},
                       text([tile] { return tile().label; }, 12.5,
                            [tile] { return tile().isSet ? tokens::pageText1 : tokens::pageText2; }, Weight::medium)
                           .expandX(),
                       text([tile] { return tile().detail; }, tokens::textBody,
                            [tile] { return tile().isSet ? tokens::pageText2 : tokens::pageText3; })
                           .rigid()),
                   [&model, role] { model.selectTile(role); })
      .look(looks::plain)
      .radius(8)
      .fill([isSelected] { return isSelected() ? rgb(0x2C2C2C) : transparent; })
      .hoverFill(rgb(0x262626))
      .border([isSelected] { return isSelected() ? tokens::borderHighlight : transparent; })
      .selected([&model, role] { return model.selectedRole() == role; })
      .label([tile] { return tile().label; })
      .value([tile] { return tile().detail; })
      .expandX()
      .id("theme-tile-" + ThemeEditorModel::rolePath(role));
}

// Only the role is taken from each entry, since roleTileView reads label and detail from the model
// itself. The list may therefore be a temporary. Five tiles fill three rows of the grid, the last
// one half empty.
View tilesOf(ThemeEditorModel& model, const std::vector<ThemeRoleTile>& tiles) {
  return grid({.spacing = 6, .columns = 2}, each(tiles, [&](const ThemeRoleTile& tile) { return roleTileView(model, tile.role); }));
}

// The usual roles come first and the rare ones sit behind a line that unfolds them. That line is
// left out altogether when the theme has no rare roles, so it cannot open onto nothing.
View textSection(ThemeEditorModel& model) {
  return column(
      {.spacing = 8, .align = Align::fill}, rebuild([&model] {
        // With no theme open there are no roles to list, and an empty view takes the place of the
        // grid.
        return model.isOpen() ? tilesOf(model, model.shownRoles()) : View();
      }),
      when([&model] { return !model.rareRoles().empty(); },
           [&model] {
             // The arrow, the spoken value and the inner condition all read rareOpen, so what is
             // drawn and what assistive tools are told cannot drift apart. The click changes just
             // that flag.
             return column(
                 {.spacing = 6, .align = Align::fill},
                 button(
                     [&model] { return (model.rareOpen() ? "⌄ " : "› ") + ThemeEditorModel::rareRolesText; },
                     [&model] { model.toggleRare(); })
                     .look(looks::plain)
                     // A quiet line at the leading edge, as wide as its words.
                     .font(12)
                     .ink(white(0.4))
                     .hoverInk(white(0.93))
                     .padding({8, 6})
                     .at(Qt::AlignLeft)
                     .value([&model] { return model.rareOpen() ? "open" : "closed"; })
                     .id("theme-panel-rare"),
                 when([&model] { return model.rareOpen(); },
                      [&model] { return tilesOf(model, model.rareRoles()); }));
           }));
}

// A choice's id is the dim written as a number. dimId turns the model's value into an id to find
// the lit segment, and toFloat turns the clicked id back into a value. An id that does not parse
// would come out as 0, so the ids in dimChoices must stay numeric.
View dimRow(ThemeEditorModel& model) {
  std::vector<Choice<QString>> choices;
  for (const ShowBlockChoice& choice : ShowEditorModel::dimChoices) choices.push_back({choice.id, choice.title});
  // True when dimId answers with the custom id for the present dim. The exact figure is then
  // written beside the segments.
  const auto custom = [&model] { return ShowEditorModel::dimId(model.backgroundDim()) == ShowEditorModel::customDim; };
  return panelRow(
      ThemeEditorModel::dimCaption, row({.spacing = 8},
                 segmented<QString>(choices, [&model] { return ShowEditorModel::dimId(model.backgroundDim()); },
                                    [&model](const QString& id) { model.setBackgroundDim(id.toFloat()); })
                     .id("theme-panel-background-dim"),
                 when(custom, [&model] {
                   // Rounded to the nearest whole percent and not cut off: a dim of 0.333 reads
                   // 33% and one of 0.666 reads 67%.
                   return text(qformat("{}%", std::lround(model.backgroundDim() * 100)), tokens::textBody, tokens::pageText3)
                       .id("theme-panel-background-dim-custom");
                 })));
}

// Whether the popover is open is not stored here: it is open for as long as the model has a media
// picker. The button only toggles that in the model, and the popover and the button's selected
// look follow.
View backgroundPicker(ThemeEditorModel& model, MediaThumbnailLoader* thumbnails) {
  const auto isOpen = [&model] { return model.backgroundMediaPicker() != nullptr; };
  return button([&model] { return model.backgroundMediaName(); }, [&model] { model.toggleBackgroundPicker(); })
      .selected(isOpen)
      .expandX()
      .popoverWhile(isOpen,
                    [&model, thumbnails]() -> QWidget* {
                      const auto picker = model.backgroundMediaPicker();
                      // The loader is a pointer that may be null, and both pointers are
                      // dereferenced below, so an empty box is shown when either is missing.
                      if (!picker || !thumbnails) return box();
                      // The view works on *picker, so it is also given the pointer to keep, and
                      // does not depend on the model holding on to it. The picker's own close
                      // passes false, while the popover's onClose passes true; the model tells the
                      // two apart by that flag.
                      return mediaPickerView(*picker, *thumbnails, [&model] { model.closeBackgroundPicker(false); })
                          .width(560)
                          .keep(picker);
                    },
                    {.id = "theme-panel-background-picker",
                     .alignment = DropdownAlignment::trailing,
                     .onClose = [&model] { model.closeBackgroundPicker(true); }})
      .id("theme-panel-background-media");
}

// The rows under the choice follow shownBackgroundKind: a note for none, a colour row for colour,
// the file and dim rows for media. The two media rows have a condition each, which makes them
// separate children of the column with its usual spacing. The shape row is there for all three
// kinds. A read-only theme disables the whole column at once, so the rows need no check of their
// own.
View backgroundSection(ThemeEditorModel& model, MediaThumbnailLoader* thumbnails) {
  using K = ThemeBackgroundKind;
  return column(
      {.spacing = 8, .align = Align::fill},
      segmented<K>({{K::none, "None", "theme-panel-background-none"},
                    {K::colour, "Colour", "theme-panel-background-colour-kind"},
                    {K::media, "Media", "theme-panel-background-media-kind"}},
                   [&model] { return model.shownBackgroundKind(); }, [&model](K kind) { model.chooseBackground(kind); })
          .id("theme-panel-background"),
      when([&model] { return model.shownBackgroundKind() == K::none; },
           [] { return text(ThemeEditorModel::noBackgroundNote, tokens::textBody, tokens::pageText3); }),
      when([&model] { return model.shownBackgroundKind() == K::colour; },
           [&model] { return colourRow(model.backgroundColourRow(), "theme-panel-background-colour"); }),
      when([&model] { return model.shownBackgroundKind() == K::media; },
           [&model, thumbnails] { return panelRow("File", backgroundPicker(model, thumbnails)); }),
      when([&model] { return model.shownBackgroundKind() == K::media; }, [&model] { return dimRow(model); }),
      designRow(model.override("canvas"), "theme-panel-shape",
                panelRow(ThemeEditorModel::shapeCaption, segmented<std::pair<std::uint32_t, std::uint32_t>>(
                                      {{{16, 9}, "16:9"}, {{4, 3}, "4:3"}, {{21, 9}, "21:9"}, {{9, 16}, "9:16"}},
                                      [&model] {
                                        // The binding can be read with no theme open, when
                                        // dereferencing it would be invalid, so 16:9 is lit then.
                                        // The fallback is written with unsigned numbers to give
                                        // both branches the same pair type.
                                        return model.theme() ? ThemeEditorModel::aspect(*model.theme()) : std::pair(16U, 9U);
                                      },
                                      [&model](std::pair<std::uint32_t, std::uint32_t> shape) {
                                        model.setAspect(shape.first, shape.second);
                                      })
                                      .id("theme-panel-shape-choice"))))
      .enabled([&model] { return !model.isReadOnly(); });
}

// Assistive tools step it as its two buttons do.
View stepper(const QString& identifier, Value<QString> shown, Action less, Action more) {
  // The buttons take copies of less and more, and the moves into steps come later in the chain,
  // once the buttons are made. Moving them any earlier would leave the buttons with empty actions.
  // The least width and tabular digits keep the plus button still while the count changes. No
  // range is kept here: a press is passed on as it is.
  return row({.spacing = 0},
             button("−", less).look(looks::plain).size(24, 24).help("Fewer lines a slide").id(identifier + "-less"),
             text(shown, 12, tokens::pageText1, Weight::semibold).tabular().centered().minWidth(16).id(identifier + "-count"),
             button("+", more).look(looks::plain).size(24, 24).help("More lines a slide").id(identifier + "-more"))
      .radius(6)
      .fill(rgb(0x151515))
      .border(tokens::borderSubtle)
      .value(shown)
      .role(QAccessible::SpinBox)
      .steps(std::move(less), std::move(more))
      .id(identifier);
}

// Both readers answer 0 when the theme has no slide split, so the rows can be drawn without one.
// The split is a single override, slide_split, which is why one design row stands above both the
// lines and the verses.
View slidesSection(ThemeEditorModel& model) {
  const auto lines = [&model] { return model.slideSplit() ? model.slideSplit()->max_lines() : 0U; };
  const auto verses = [&model] { return model.slideSplit() ? model.slideSplit()->verses_per_slide() : 0U; };
  return column({.spacing = 8, .align = Align::fill},
                designRow(model.override("slide_split"), "theme-panel-split",
                          text("How words are cut into slides", tokens::textBody, tokens::pageText3)),
                panelRow(ThemeEditorModel::linesCaption, stepper(
                                      "theme-panel-lines", [lines] { return QString::number(lines()); },
                                      [&model] { model.stepLines(-1); }, [&model] { model.stepLines(1); })),
                panelRow(ThemeEditorModel::versesCaption,
                         menuPicker(
                             [verses] { return ThemeEditorModel::verseChoiceLabel(verses()); },
                             [&model, verses] {
                               // Offers 0 to 3 verses, four items with identifiers
                               // theme-panel-verses-0 to theme-panel-verses-3. Each item captures
                               // its own count by value, since the loop is over by the time it is
                               // run. A stored count of 5 would leave every item unticked, though
                               // the button would still show its label.
                               MenuItems items;
                               for (std::uint32_t count = 0; count <= 3; ++count) {
                                 items.push_back(
                                     {.title = ThemeEditorModel::verseChoiceLabel(count),
                                      .run = [&model, count] { model.setVersesPerSlide(count); },
                                      .id = qformat("theme-panel-verses-{}", count),
                                      .isChecked = count == verses()});
                               }
                               return items;
                             })
                             .id("theme-panel-verses")))
      .enabled([&model] { return !model.isReadOnly(); });
}

// One path from transitionPath names both the override and the widgets, so the row and the value
// it marks stay matched. The model's transition is turned into a TransitionPick for showing, and a
// chosen pick is turned back before it is stored.
View transitionRow(ThemeEditorModel& model, SavedTransitionsModel* saved, TransitionMoment moment, const QString& name) {
  const QString identifier = "theme-panel-transition-" + ThemeEditorModel::transitionPath(moment);
  const auto pick = [&model, moment] { return TransitionPick::from(model.transition(moment)); };
  return column(
      {.spacing = 6, .align = Align::fill},
      designRow(model.override(ThemeEditorModel::transitionPath(moment)), identifier, row({.spacing = 8}, text(name, tokens::textBody, tokens::pageText2).width(80).rigid(),
          button([&model, moment, pick] { return (model.openTransition() == moment ? "⌄ " : "› ") + pick().phrase(); },
                 [&model, moment] {
                   // The model holds one optional moment, so at most one picker is unfolded. With
                   // words open, a click on words clears it, while a click on background replaces
                   // it and so folds words away.
                   model.openTransition = model.openTransition() == moment ? std::nullopt : std::optional(moment);
                 })
              .look(looks::plain)
              .ink([&model, moment] { return model.transitionIsOwn(moment) ? tokens::pageText1 : tokens::pageText2; })
              .expandX()
              .id(identifier + "-open"))),
      when([&model, moment] { return model.openTransition() == moment && !model.isReadOnly(); },
           [&model, moment, pick, identifier, saved] {
             // The picker is given the function and not its present answer, so it can read the
             // choice again after setTransition. The condition above also asks for a theme that is
             // not read-only, so an unfolded picker goes away if the theme becomes read-only.
             return transitionPickerView({.pick = pick,
                                          .identifier = identifier,
                                          .choose = [&model, moment](const TransitionPick& chosen) {
                                            model.setTransition(moment, chosen.transition());
                                          },
                                          .saved = saved});
           }));
}

View transitionsSection(ThemeEditorModel& model, SavedTransitionsModel* saved) {
  return column({.spacing = 8, .align = Align::fill},
                transitionRow(model, saved, TransitionMoment::words, "Words"),
                transitionRow(model, saved, TransitionMoment::background, "Background"),
                transitionRow(model, saved, TransitionMoment::nextItem, "Next item"))
      .enabled([&model] { return !model.isReadOnly(); });
}

// This column is gated by canSetDefault, not by isReadOnly as the other editable sections are. The
// identifiers carry the number of the item kind, so renumbering pb::ItemKind would rename the
// checkboxes.
View defaultForSection(ThemeEditorModel& model) {
  return column({.spacing = 6, .align = Align::fill},
                each(std::vector(std::begin(ThemeEditorModel::defaultForKinds), std::end(ThemeEditorModel::defaultForKinds)),
                     [&model](pb::ItemKind kind) {
                       return checkbox(ThemeEditorModel::defaultForName(kind), [&model, kind] { return model.isDefault(kind); },
                                       [&model, kind](bool on) { model.setDefault(kind, on); })
                           .id(qformat("theme-panel-default-{}", int(kind)));
                     }))
      .enabled([&model] { return model.canSetDefault(); });
}

// The list is rebuilt as a whole, since the number of lines can change. Both returns are wrapped
// in View because a lambda needs one return type.
View usedBySection(ThemeEditorModel& model) {
  return rebuild([&model] {
    const auto lines = model.usedBy();
    if (lines.empty()) return View(text(ThemeEditorModel::usedByEmpty, tokens::textBody, tokens::pageText3).wrap());
    return View(column({.spacing = 4}, each(lines, [](const QString& line) {
                         return text(line, tokens::textBody, tokens::pageText2);
                       })));
  });
}

// Called from sectionView only for an open section, so a shut one has no content widgets. The
// saved transitions and the thumbnail loader go no further than the one section that uses each.
View sectionContent(ThemeEditorModel& model, SavedTransitionsModel* saved, MediaThumbnailLoader* thumbnails, ThemeSection section) {
  switch (section) {
    case ThemeSection::text: return textSection(model);
    case ThemeSection::background: return backgroundSection(model, thumbnails);
    case ThemeSection::slides: return slidesSection(model);
    case ThemeSection::transitions: return transitionsSection(model, saved);
    case ThemeSection::defaultFor: return defaultForSection(model);
    case ThemeSection::usedBy: return usedBySection(model);
  }
  std::unreachable();
}

// openSection names one section, so opening another shuts this one. The identifier changes with
// the state: slides goes from theme-panel-shut-slides to theme-panel-slides, while the header's
// own stays the same. The summary is shown only while shut, when the content cannot be seen;
// assistive tools get the word open or that same summary.
View sectionView(ThemeEditorModel& model, SavedTransitionsModel* saved, MediaThumbnailLoader* thumbnails, ThemeSection section) {
  const auto isOpen = [&model, section] { return model.openSection() == section; };
  const auto header =
      pressable(row({.spacing = 8},
                    text(ThemeEditorModel::sectionTitle(section), tokens::textName, tokens::pageText1, Weight::semibold),
                    spacer(),
                    text([&model, section, isOpen] { return isOpen() ? QString() : model.sectionSummary(section); },
                         tokens::textBody, tokens::pageText3)),
                [&model, section] { model.toggleSection(section); })
          .look(looks::plain)
          .value([&model, section, isOpen] { return isOpen() ? QString("open") : model.sectionSummary(section); })
          .id("theme-panel-header-" + sectionKey(section));
  return column({.spacing = 6, .padding = {14, 12, 14, 14}, .align = Align::fill}, header,
                when(isOpen, [&model, saved, thumbnails, section] { return sectionContent(model, saved, thumbnails, section); }),
                divider(tokens::borderSubtle).margin({0, 6, 0, 0}))
      .id([isOpen, section] { return isOpen() ? openIdentifier(section) : "theme-panel-shut-" + sectionKey(section); });
}

View numberRow(NumberFieldModel& field, const QString& identifier) { return numberField(field, identifier); }

}  // namespace

View themePanelView(ThemeEditorModel& model, SavedTransitionsModel* saved, MediaThumbnailLoader* thumbnails) {
  // The sections are built again for another theme, not for each edit or save of this one: that
  // would close the background picker under the operator and take the keyboard from the fields.
  const auto opened = [&model]() -> std::optional<std::pair<std::uint64_t, pb::ThemeKind>> {
    // No theme gives an empty key and an empty panel. Otherwise the key is id and kind: renaming
    // theme 7 leaves it equal and the widgets stand, while opening theme 8 changes it and the
    // sections are built again.
    if (!model.theme()) return std::nullopt;
    return std::pair(model.theme()->id(), model.theme()->kind());
  };
  return scrollView(column({.align = Align::fill}, switchOn(opened, [&model, saved, thumbnails](const auto& shown) -> View {
                             if (!shown) return View();
                             std::vector<View> sections;
                             // The kind decides which sections there are and in what order, which
                             // is why it is part of the key beside the id.
                             for (const ThemeSection section : ThemeEditorModel::sectionsFor(shown->second))
                               sections.push_back(sectionView(model, saved, thumbnails, section));
                             return View(column({.align = Align::fill}, sections));
                           })))
      .width(themePanelWidth)
      .expandY()
      .fill(tokens::surfacePaneEditor)
      .id("theme-panel");
}

// No role is passed in. The title, readers and setters work on whichever role the model has
// selected, so this panel makes sense only while there is one.
View themeRolePanelView(ThemeEditorModel& model) {
  // Must stay a reference. The row builders below capture it with & and may run after this
  // function returns, which is sound because they then reach the model's object. A local copy
  // would be gone by that time.
  ThemeRolePanel& panel = model.rolePanel();
  const auto readOnly = [&model] { return model.isReadOnly(); };
  // The menu is made from the model's list when it is asked for, so the tick follows the current
  // font. An empty font is shown as Default on the button.
  const auto fonts = [&model] {
    MenuItems items;
    for (const QString& family : model.roleFontChoices()) {
      items.push_back({.title = family, .run = [&model, family] { model.setRoleFont(family); }, .isChecked = family == model.roleFont()});
    }
    return items;
  };
  const auto weights = [&model] {
    MenuItems items;
    for (const auto& [weight, name] : ThemeEditorModel::roleWeights) {
      items.push_back({.title = name, .run = [&model, weight] { model.setRoleWeight(weight); }, .isChecked = weight == model.roleWeight()});
    }
    return items;
  };
  const auto group = [](InspectorSectionViewModel& section, const QString& identifier, Builder rows) {
    return inspectorSection(section, identifier, std::move(rows));
  };
  // The header stays outside the scroll view, so the way back is in reach however far the rows are
  // scrolled. Reset shows only when the role has something set and the theme can be edited.
  auto header = column(
      {.spacing = 4, .padding = {14, 12, 14, 8}, .align = Align::fill},
      row({.spacing = 8},
          button("‹", [&model] { model.backToTheme(); })
              .look(looks::plain)
              .font(15)
              .size(24, 24)
              .help(ThemeEditorModel::backText)
              .label(ThemeEditorModel::backText)
              .id("theme-role-back"),
          text([&model] { return model.selectedRoleTitle(); }, tokens::textPanel, tokens::pageText1, Weight::semibold)
              .id("theme-role-title"),
          spacer(),
          button("Reset", [&model] { model.resetRole(); })
              .visible([&model] { return model.selectedRoleIsSet() && !model.isReadOnly(); })
              .id("theme-role-reset")),
      text([&model] { return model.selectedRoleLine(); }, tokens::textBody, tokens::pageText3))
      .id("theme-role-header");
  auto position = column({.spacing = 6, .align = Align::fill}, caption("Position"),
                         row({.spacing = 6}, numberRow(*panel.x, "theme-role-x"), numberRow(*panel.y, "theme-role-y")),
                         row({.spacing = 6}, numberRow(*panel.w, "theme-role-w"), numberRow(*panel.h, "theme-role-h")))
                      .id("theme-role-position");
  // Read-only is applied to each menu and segment here, not to a whole column as in the theme's
  // sections. The header is built apart and keeps its back button working.
  auto textRows = column(
      {.spacing = 6, .align = Align::fill}, caption("Text"),
      panelRow("Font", menuPicker([&model] { return model.roleFont().isEmpty() ? QString("Default") : model.roleFont(); }, fonts)
                           .enabled([readOnly] { return !readOnly(); })
                           .id("theme-role-font")),
      row({.spacing = 6}, numberRow(*panel.size, "theme-role-size"),
          menuPicker([&model] { return model.roleWeightName(); }, weights)
              .enabled([readOnly] { return !readOnly(); })
              .width(92)
              .id("theme-role-weight")),
      row({.spacing = 6}, numberRow(*panel.lineHeight, "theme-role-line"), numberRow(*panel.letterSpacing, "theme-role-space")),
      row({.spacing = 6},
          iconSegments(IconSegments::aligns(), [&model] { return model.roleAlign(); },
                       [&model](pb::Align align) { model.setRoleAlign(align); })
              .enabled([readOnly] { return !readOnly(); })
              .id("theme-role-align"),
          iconSegments(IconSegments::valigns(), [&model] { return model.roleVAlign(); },
                       [&model](pb::VAlign align) { model.setRoleVAlign(align); })
              .enabled([readOnly] { return !readOnly(); })
              .id("theme-role-valign"),
          spacer(),
          iconToggles(
              IconSegments::toggles(), "theme-role-toggles",
              [&model](const IconToggle& toggle) { return toggle.italicCaption ? model.roleItalic() : model.roleAllCaps(); },
              [&model](const IconToggle& toggle) {
                // Reading and toggling must split on italicCaption in the same way, or a button
                // would light for one property and change the other. Anything without that mark
                // counts as all caps, so a third toggle would need a branch in both lambdas.
                toggle.italicCaption ? model.toggleRoleItalic() : model.toggleRoleAllCaps();
              })
              .enabled([readOnly] { return !readOnly(); })))
                      .id("theme-role-text");
  auto colour = column({.spacing = 6, .align = Align::fill}, caption("Colour"), colourRow(*panel.colour, "theme-role-colour-row"))
                    .id("theme-role-colour");
  // Box, outline and shadow each have a section model of their own in the panel, which is handed
  // to inspectorSection with a function that makes the rows. Their order here is the order on
  // screen.
  auto effects = column(
      {.spacing = 10, .align = Align::fill},
      group(*panel.box, "theme-role-box",
            [&panel] {
              return column({.spacing = 6, .align = Align::fill}, colourRow(*panel.boxColour, "theme-role-box-colour"),
                            row({.spacing = 6}, numberRow(*panel.boxPadding, "theme-role-box-padding"),
                                numberRow(*panel.boxCorner, "theme-role-box-corner")));
            }),
      group(*panel.outline, "theme-role-outline",
            [&panel] {
              return column({.spacing = 6, .align = Align::fill}, colourRow(*panel.outlineColour, "theme-role-outline-colour"),
                            numberRow(*panel.outlineWidth, "theme-role-outline-width"));
            }),
      group(*panel.shadow, "theme-role-shadow", [&panel] {
        return column({.spacing = 6, .align = Align::fill}, colourRow(*panel.shadowColour, "theme-role-shadow-colour"),
                      row({.spacing = 6}, numberRow(*panel.shadowY, "theme-role-shadow-y"),
                          numberRow(*panel.shadowBlur, "theme-role-shadow-blur")));
      }));
  // The note under the segments is read from the chosen fit and changes with it. The least size
  // has a meaning only when words may shrink, so its field is there for that choice alone.
  auto fit = column(
      {.spacing = 6, .align = Align::fill}, caption("Fit"),
      segmented<ThemeRoleFit>({{ThemeRoleFit::fixed, "Fixed"}, {ThemeRoleFit::shrink, "Shrink"}, {ThemeRoleFit::grow, "Grow"}},
                              [&model] { return model.roleFit(); }, [&model](ThemeRoleFit chosen) { model.setRoleFit(chosen); })
          .enabled([readOnly] { return !readOnly(); })
          .id("theme-role-fit-kind"),
      text([&model] { return ThemeRoleFits::note(model.roleFit()); }, tokens::textBody, tokens::pageText3).wrap(),
      when([&model] { return model.roleFit() == ThemeRoleFit::shrink; },
           [&panel] { return numberRow(*panel.fitMinimum, "theme-role-fit-min"); }))
                 .id("theme-role-fit");
  // Only the rows scroll; the scroll view takes the height the header leaves. The width is the
  // same themePanelWidth as the theme's panel, so changing between the two does not move the
  // canvas beside them.
  return column({.align = Align::fill}, header,
                scrollView(column({.spacing = 16, .padding = {14, 4, 14, 16}, .align = Align::fill}, position, textRows,
                                  colour, effects, fit))
                    .expandY())
      .width(themePanelWidth)
      .expandY()
      .fill(tokens::surfacePaneEditor)
      .id("theme-role-panel");
}

}  // namespace qlm
