/*
 * Builds the assistant settings as blocks for the settings drawer, from that drawer's own cards
 * and rows. assistantPane hands over one function that makes the blocks and another that refreshes
 * the model when the pane is opened. The widgets keep no settings themselves: closures read the
 * model and presses call it. App rows go further and look their app up again by id at each read,
 * since a row can outlast the data it was first built from.
 */
#include "app/assistant/assistant_pane.h"

#include "app/kit/kit.h"
#include "app/settings/settings_rows.h"
#include "models/assistant/assistant_settings_model.h"

namespace qlm {
namespace {

using namespace ui;
using Model = AssistantSettingsModel;

// The row of the app with this id as the model has it now; rows are kept by id while their words change.
std::optional<AssistantAppRow> rowOf(const Model& model, const QString& id) {
  // A linear search, run afresh by the closures of a row. An id that has left the list gives
  // nullopt, which they turn into blank words, a hidden line or a press that does nothing.
  for (AssistantAppRow& row : model.appRows()) {
    if (row.id == id) return std::move(row);
  }
  return std::nullopt;
}

View switchRow(Model& model) {
  const auto line = row(
      {.spacing = 12, .padding = {14, 10}},
      column(
          {.spacing = 2}, text(Model::switchLabel, tokens::textRowTitle, DrawerStyle::primary),
          text([&model] { return model.statusText(); }, tokens::textBody,
               [&model] { return model.isCouldNotStart() ? DrawerStyle::attention : DrawerStyle::tertiary; })
              .id("assistant-status"))
          .expandX(),
      toggle([&model] { return model.isOn(); }, [&model](bool on) { model.setOn(on); })
          .id("assistant-switch")
          .label(Model::switchLabel));
  // The highlight wraps the whole row under an id of its own, apart from the id of the switch
  // inside it, so the two can be addressed separately.
  return settingsHighlight("assistant-switch-row", line);
}

View switchCard(Model& model) {
  const auto disclosure =
      text(Model::disclosure, tokens::textBody, DrawerStyle::secondary).wrap().padding({14, 0, 14, 8});
  // The test is on the row, not on the text, so the icon and the padding go along with the words
  // when there is no problem.
  const auto problem =
      row({.spacing = 6, .padding = {14, 4}}, icon("caution", 12),
          text([&model] { return model.problem(); }, tokens::textBody, DrawerStyle::attention)
              .wrap()
              .expandX())
          .id("assistant-problem")
          .visible([&model] { return model.hasProblem(); });
  // The row's own test is the either-or of its two buttons' tests. Without it the padded row would
  // still show when both buttons are hidden. A further button with its own test must be added to
  // this one too.
  const auto buttons = row({.spacing = 8, .padding = {14, 4, 14, 10}},
                           button(Model::tryAgainLabel, [&model] { model.tryAgain(); })
                               .id("assistant-try-again")
                               .visible([&model] { return model.isCouldNotStart(); }),
                           button([&model] { return model.copyLinkText(); }, [&model] { model.copyLink(); })
                               .id("assistant-copy-link")
                               .visible([&model] { return model.canCopyLink(); }),
                           spacer())
                           .visible([&model] { return model.isCouldNotStart() || model.canCopyLink(); });
  return settingsCard({switchRow(model), disclosure, problem, buttons});
}

View permissionRow(Model& model, const AssistantPermissionInfo& info) {
  // Copied so that the closures carry the value itself. Its number makes the ids: value 3 gives
  // assistant-permission-3 for the toggle and assistant-permission-3-row for the row around it.
  const pb::AssistantPermission permission = info.permission;
  const QString id = QString("assistant-permission-%1").arg(int(permission));
  return row({.spacing = 12, .padding = {14, 9}},
             column({.spacing = 2}, text(info.label, tokens::textRowTitle, DrawerStyle::primary),
                    text(info.detail, tokens::textBody, DrawerStyle::tertiary).wrap())
                 .expandX(),
             toggle([&model, permission] { return model.isGranted(permission); },
                    [&model, permission](bool wanted) { model.setGranted(permission, wanted); })
                 .id(id)
                 .label(info.label))
      .id(id + "-row");
}

View permissionsCard(Model& model) {
  std::vector<QWidget*> rows;
  for (const AssistantPermissionInfo& info : Model::permissions) {
    // A divider goes in only when a row is already there, so none leads the card: three
    // permissions give five entries, rows and dividers by turns.
    if (!rows.empty()) rows.push_back(settingsDivider());
    rows.push_back(permissionRow(model, info));
  }
  // The section is built whether or not it is wanted, and showPermissions then shows or hides it
  // as a whole, heading included.
  return column(
             {.spacing = 6, .align = Align::fill},
             text(Model::permissionsHeading, tokens::textRowTitle, DrawerStyle::secondary, Weight::semibold),
             settingsCard(rows))
      .visible([&model] { return model.showPermissions(); })
      .id("assistant-permissions");
}

View appRowView(Model& model, const AssistantAppRow& first) {
  // Id and name are taken once, as copies, because first is only lent to this call. Status,
  // problem, note and action are read through current, so that they follow the model.
  const QString id = first.id;
  const QString name = first.name;
  // Holds the id by value and is itself copied into the closures below. They test its result
  // before reading from it, because the app may have left the list while its row still stands.
  const auto current = [&model, id] { return rowOf(model, id); };
  const auto problem = row({.spacing = 6}, icon("caution", 12),
                           text([current] { return current() ? current()->problem : QString(); },
                                tokens::textBody, DrawerStyle::attention)
                               .wrap()
                               .expandX())
                           .id("assistant-app-" + id + "-problem")
                           .visible([current] { return current() && current()->hasProblem(); });
  // The row brings the divider above it, which also parts the first app from the summary line.
  return column(
      {.align = Align::fill}, settingsDivider(),
      row({.spacing = 12, .padding = {14, 9}},
          column({.spacing = 2}, text(name, tokens::textRowTitle, DrawerStyle::primary),
                 text([current] { return current() ? current()->statusText : QString(); }, tokens::textBody,
                      [current] {
                        return current() && current()->isConnected ? tokens::accentGreen
                                                                   : DrawerStyle::tertiary;
                      })
                     .id("assistant-app-" + id + "-status"),
                 problem,
                 text([current] { return current() ? current()->note : QString(); }, tokens::textBody,
                      DrawerStyle::secondary)
                     .wrap()
                     .id("assistant-app-" + id + "-note")
                     .visible([current] { return current() && current()->hasNote(); }))
              .expandX(),
          button([current] { return current() ? current()->actionLabel : QString(); },
                 [&model, current] {
                   // The state is looked up at the press, not when the row was built: an app that
                   // is connected by then is asked to disconnect, and one that has gone is left
                   // alone.
                   if (const auto now = current()) model.setConnected(now->id, !now->isConnected);
                 })
              .id("assistant-app-" + id)
              .label(
                  [current, name] { return (current() ? current()->actionLabel : QString()) + " " + name; })
              .enabled([&model] { return model.canChangeApps(); })));
}

View appsSection(Model& model) {
  // A function rather than a view, because the toggle row and the still row each need widgets of
  // their own.
  const auto summary = [&model] {
    return row({.spacing = 8},
               text([&model] { return model.appsSummary(); }, tokens::textBody, DrawerStyle::secondary)
                   .id("assistant-apps-summary"),
               spinner(12).visible([&model] { return model.appsWorking(); }));
  };
  // This row and still are both built, with opposite tests on appRows, so just one shows at a
  // time: no apps gives the still line, one or more gives the line that can be pressed.
  const auto toggleRow =
      pressable(
          row({.spacing = 4, .padding = {14, 10}}, summary(),
              icon([&model] { return model.appsExpanded() ? QString("caret-open") : QString("caret-shut"); },
                   10),
              spacer()),
          [&model] { model.toggleAppsExpanded(); })
          .id("assistant-apps-toggle")
          .label([&model] { return model.appsSummary(); })
          .visible([&model] { return !model.appRows().empty(); });
  const auto still =
      row({.padding = {14, 10}}, summary(), spacer()).visible([&model] { return model.appRows().empty(); });
  // Matched by id, so an app that stays in the list keeps its row. That is why appRowView gives
  // the row closures and not finished words.
  const auto rows = forEach(
      column({.align = Align::fill}), [&model] { return model.appRows(); }, &AssistantAppRow::id,
      [&model](const AssistantAppRow& app) { return appRowView(model, app); });
  // Folding hides the box around the rows and leaves the rows themselves in place.
  return column({.spacing = 6, .align = Align::fill},
                text(Model::appsHeading, tokens::textRowTitle, DrawerStyle::secondary, Weight::semibold),
                settingsCard({settingsHighlight("assistant-apps-row", toggleRow), still,
                              box(rows).visible([&model] { return model.appsExpanded(); })}))
      .id("assistant-apps");
}

std::vector<QWidget*> assistantBlocks(Model& model) {
  // Blank words stand in while there is no error, and the notice is hidden for that time.
  const auto notice =
      settingsNotice([&model] { return model.lastError().value_or(QString()); }, "assistant-notice")
          .visible([&model] { return model.lastError().has_value(); });
  return {settingsPaneHeading(Model::title), switchCard(model), notice, appsSection(model),
          permissionsCard(model)};
}

}  // namespace

SettingsPaneContent assistantPane(AssistantSettingsModel& model) {
  // Nothing is built yet: blocks makes a new set of widgets each time it is called, and both
  // closures keep the model by reference.
  return {.pane = SettingsPane::assistant,
          .blocks = [&model] { return assistantBlocks(model); },
          // Read afresh without opening the assistant's own drawer over the console.
          .onOpened =
              [&model] {
                model.refresh();
                model.refreshApps();
              }};
}

}  // namespace qlm
