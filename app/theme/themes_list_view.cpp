/*
 * Builds a fixed-width column of themes: a header whose menu makes a new one, a scrolling list of
 * rows under group headings, and a foot for questions and bulk export. No state is kept here. The
 * views read ThemesListModel through closures, and clicks and menu items call back into it.
 * Deleting takes two steps: a row's menu arms it in the model, then the foot shows the question
 * and sends the confirmation or the refusal to go on.
 */
#include "app/theme/themes_list_view.h"

#include "app/kit/kit.h"
#include "models/theme/theme_editor_model.h"
#include "models/theme/themes_list_model.h"

namespace qlm {
namespace {

using namespace ui;

// The titles, the export permission and the blocked reason are read once, when the items are
// built. The run closures hold the list by reference and the theme by its id, so they look nothing
// up until an item is picked.
MenuItems actionsOf(ThemesListModel& list, std::uint64_t theme) {
  const bool builtIn = list.isBuiltIn(theme);
  const auto reason = list.deleteBlockedReason(theme);
  MenuItems items{
      {.title = ThemesListModel::renameTitle, .run = [&list, theme] { list.requestRename(theme); }, .id = "themes-list-rename",
       .isEnabled = !builtIn},
      {.title = ThemesListModel::duplicateTitle, .run = [&list, theme] { list.duplicate(theme); }, .id = "themes-list-duplicate"},
      {.title = ThemesListModel::exportTitle, .run = [&list, theme] { list.exportOne(theme); }, .id = "themes-list-export",
       .isEnabled = list.canExport(theme) && list.exportThemes != nullptr},
      {.title = ThemesListModel::deleteTitle,
       .run = [&list, theme] {
         // The theme is selected before its delete is armed, so the question in the foot is about
         // the row that stands selected. A theme that is selected already is not selected again.
         if (list.selectedID() != theme) list.select(theme);
         list.armDelete(theme);
       },
       .id = "themes-list-delete",
       .isEnabled = !reason,
       .ruleAbove = true,
       .isDestructive = true}};
  // The same reason that disables Delete is added beneath it as a disabled heading, so the
  // operator can read why. Without a reason there is no extra line.
  if (reason) items.push_back({.title = *reason, .isEnabled = false, .isHeading = true});
  return items;
}

// The closures run after this call has returned, so they keep the id and a copy of the name and
// not the summary reference. The name and subtitle are plain values here and change only when the
// row is built again.
View themeRow(ThemesListModel& list, const std::function<std::set<std::uint64_t>()>& live, const ThemeSummary& summary) {
  const std::uint64_t id = summary.theme();
  const QString identifier = qformat("themes-list-row-{}", id);
  // A gathered row is highlighted like the selected one, so several rows can be lit at once
  // although the model has a single selectedID.
  const auto selected = [&list, id] { return list.selectedID() == id || list.isGathered(id); };
  // An empty live function means that no theme is marked. It has to be tested first, because
  // calling an empty std::function throws.
  const auto isLive = [live, id] { return live && live().contains(id); };
  auto body = pressable(
                  column({.spacing = 2, .padding = 6, .align = Align::fill},
                         row({.spacing = 5}, dot([isLive] { return isLive() ? tokens::accentRed : transparent; }, 7).decorative(),
                             text(qs(summary.name()), 12.5, [selected] { return selected() ? tokens::pageText1 : tokens::pageText2; },
                                  Weight::semibold)),
                         text(list.subtitle(summary), tokens::textBody, tokens::pageText3)),
                  {})
                  .look(looks::plain)
                  .onClick([&list, id](const Click& click) {
                    // With the control modifier a click adds the theme to the gathered ones or
                    // takes it out, and leaves select uncalled. Qt reports the Command key as this
                    // modifier on macOS.
                    click.modifiers.testFlag(Qt::ControlModifier) ? list.toggleGathered(id) : list.select(id);
                  })
                  .selected(selected)
                  .value([isLive] { return isLive() ? ThemeEditorModel::liveStatus : QString(); })
                  .label(qs(summary.name()))
                  .expandX()
                  .id(identifier);
  attachContextMenu(body, [&list, id] { return actionsOf(list, id); });
  // The menu button stands beside the pressable body and not inside it, and only on the row that
  // is selectedID, not on rows that are merely gathered. The fill and border belong to this outer
  // row, so the highlight covers both.
  return row({.spacing = 0}, body,
             when([&list, id] { return list.selectedID() == id; },
                  [&list, id, identifier, name = qs(summary.name())] {
                    return button("⋯").look(looks::plain).menu([&list, id] { return actionsOf(list, id); })
                        .label(name + " actions")
                        .id(identifier + "-actions");
                  }))
      .radius(8)
      .fill([selected] { return selected() ? rgb(0x2C2C2C) : transparent; })
      .hoverFill(rgb(0x262626))
      .border([selected] { return selected() ? tokens::borderHighlight : transparent; });
}

// The three parts have independent conditions and can show together. The visible condition at the
// end repeats them, so a new part must be added there too, or it stays hidden whenever it is the
// only one that applies.
View foot(ThemesListModel& list) {
  return column(
      {.spacing = 6, .padding = {12, 10}, .align = Align::fill},
      when([&list] { return list.showsGatherBar(); },
           [&list] {
             return row({.spacing = 6}, text([&list] { return list.gatheredText(); }, tokens::textBody, tokens::pageText2), spacer(),
                        button([&list] { return list.exportGatheredTitle(); }, [&list] { list.exportGathered(); })
                            .enabled([&list] { return list.exportThemes != nullptr; })
                            .id("themes-list-export-gathered"),
                        button(ThemesListModel::doneTitle, [&list] { list.clearGathered(); }).id("themes-list-gather-done"));
           }),
      when([&list] { return list.deleteArmedID() != 0; },
           [&list] {
             // An armed id of zero stands for no armed theme. The question is read through a
             // closure, so it can follow the model if another theme is armed while this part is
             // up.
             return column({.spacing = 6},
                           text([&list] { return list.deleteConfirmQuestion(); }, 12, tokens::pageText1, Weight::semibold).wrap(),
                           row({.spacing = 6},
                               button("Delete", [&list] { list.confirmDelete(); })
                                   .look(looks::destructive)
                                   .id("themes-list-delete-confirm"),
                               button("Keep", [&list] { list.keepTheme(); }).id("themes-list-delete-keep")));
           }),
      when([&list] { return list.deleteRefusal().has_value(); },
           [&list] {
             // The fallback to an empty string keeps the read valid if the refusal has been
             // cleared by the time the text is evaluated.
             return text([&list] { return list.deleteRefusal().value_or(QString()); }, tokens::textBody, tokens::pageText2)
                 .wrap()
                 .id("themes-list-delete-refusal");
           }))
      .visible([&list] { return list.showsGatherBar() || list.deleteArmedID() != 0 || list.deleteRefusal().has_value(); });
}

}  // namespace

View themesListView(ThemesListModel& list, std::function<std::set<std::uint64_t>()> live) {
  const auto newItems = [&list] {
    MenuItems items;
    // Every kind other than stage gets the presentation id, so the ids stay distinct only while
    // the list holds one such kind.
    for (const pb::ThemeKind kind : ThemesListModel::kinds) {
      items.push_back({.title = ThemesListModel::newLabel(kind),
                       .run = [&list, kind] { list.make(kind); },
                       .id = kind == pb::THEME_KIND_STAGE ? "themes-list-new-stage" : "themes-list-new-presentation"});
    }
    return items;
  };
  auto header = row({.spacing = 8, .padding = {12, 12, 12, 8}},
                    text(ThemesListModel::heading, tokens::textName, tokens::pageText1, Weight::semibold), spacer(),
                    button(ThemesListModel::newTitle).look(looks::plain).menu(newItems).help("New theme").id("themes-list-new"));
  // Groups and summaries are read inside the closure, so each run starts from the model's current
  // list. It copies live, because it outlives this call.
  auto groups = rebuild([&list, live] {
    std::vector<View> parts;
    for (const ThemeGroup& group : list.groups()) {
      parts.push_back(text(group.heading, tokens::textBody, tokens::pageText3, Weight::semibold).margin({6, 14, 6, 6}));
      for (const std::uint64_t id : group.themes) {
        // An id without a summary is skipped, and the group's heading stays even when no row
        // follows it.
        if (const ThemeSummary* summary = list.summary(id)) parts.push_back(themeRow(list, live, *summary));
      }
    }
    return View(column({.align = Align::fill}, parts));
  });
  return column({.align = Align::fill}, header, scrollView(column({.padding = {8, 0, 8, 12}, .align = Align::fill}, groups)).expandY(),
                divider(tokens::borderSubtle), foot(list))
      .width(themesListWidth)
      .expandY()
      .fill(rgb(0x1A1A1A))
      .id("themes-list");
}

}  // namespace qlm
