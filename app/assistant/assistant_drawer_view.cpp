/*
 * Builds the assistant drawer as a tree of kit views over one settings model. The outer view
 * places a fixed-width panel at the far end, with the header and an error notice above a scrolling
 * body of three sections. Closures read the model for status, visibility and switch positions, and
 * presses call the model. No state is kept here, so the sections can also stand on another page,
 * as long as the model outlives them.
 */
#include "app/assistant/assistant_drawer_view.h"

#include "app/kit/controls/picker_look.h"
#include "app/kit/kit.h"
#include "models/assistant/assistant_settings_model.h"
#include "models/assistant/ui_elements.h"

namespace qlm {
namespace {

using namespace ui;

constexpr auto closeLabel = "Close AI assistant (Esc)";

// Takes a Value so that a fixed title, such as the try-again label, and one read from the model,
// such as the copy-link text, get the same look.
Button secondaryButton(Value<QString> title, Action action) {
  return button(std::move(title), std::move(action)).look(pickerLook(false)).disabledOpacity(0.35).rigid();
}

View caution(Value<QString> words) {
  return row({.spacing = 6, .align = Align::start}, icon("caution").ink(DrawerStyle::attention),
             text(std::move(words), tokens::textRowTitle, DrawerStyle::primary).wrap().expandX());
}

View heading(const char* words) {
  return text(words, 12, DrawerStyle::secondary, Weight::medium).margin({2, 0, 0, 0});
}

View header(AssistantSettingsModel& model) {
  return row({.spacing = 12, .padding = {18, 12}},
             text(AssistantSettingsModel::title, 17, DrawerStyle::primary, Weight::semibold), spacer(),
             overlayCloseButton(closeLabel, "assistant-close", [&model] { model.close(); }));
}

// A field, so that the operator can select the words and copy them.
View notice(AssistantSettingsModel& model) {
  // The blank fallback matters if the words are read once the error has cleared;
  // assistantDrawerView shows this row only while lastError holds a value.
  return row({.spacing = 6, .padding = {18, 0, 18, 10}, .align = Align::start},
             icon("caution").ink(DrawerStyle::attention),
             textArea([&model] { return model.lastError().value_or(QString()); })
                 .bare()
                 .readOnly(true)
                 .font(tokens::textRowTitle)
                 .ink(DrawerStyle::primary)
                 .expandX())
      .id("assistant-notice");
}

View appRow(AssistantSettingsModel& model, const AssistantAppRow& app) {
  const QString id = app.id;
  // The button asks for the opposite of the state the row was built from: isConnected true gives
  // connect false, so a press disconnects. Both id and connect are copied into the action because
  // app is a reference lent to this call.
  const bool connect = !app.isConnected;
  // An absent problem or note becomes an empty View; naming View around the note gives both arms
  // of that choice one type. The button's label joins action and app name, so rows with the same
  // action word can still be told apart.
  return row({.spacing = 12, .align = Align::start},
             column({.spacing = 2},
                    text(app.name, 11, DrawerStyle::primary, Weight::medium),
                    text(app.statusText, 11, DrawerStyle::secondary),
                    app.hasProblem() ? caution(app.problem) : View(),
                    app.hasNote() ? View(text(app.note, 11, DrawerStyle::secondary).wrap()) : View())
                 .expandX(),
             secondaryButton(app.actionLabel, [&model, id, connect] { model.setConnected(id, connect); })
                 .enabled([&model] { return model.canChangeApps(); })
                 .label(app.actionLabel + ' ' + app.name)
                 .id("assistant-app-" + app.id));
}

View appsList(AssistantSettingsModel& model) {
  // Rows are matched by app id, so an id must be unique within appRows. The divider belongs to the
  // row, the first one included, which also parts the list from the summary line above: three apps
  // give three dividers.
  return forEach(column({.spacing = 12, .align = Align::fill}), [&model] { return model.appRows(); },
                 &AssistantAppRow::id, [&model](const AssistantAppRow& app) -> View {
                   return column({.spacing = 12, .align = Align::fill}, divider(DrawerStyle::divider),
                                 appRow(model, app));
                 });
}

View summaryLine(AssistantSettingsModel& model) {
  // Both forms of the apps card use this line, alone or inside the pressable row. The trailing
  // spacer takes the spare width and keeps the spinner next to the words.
  return row({.spacing = 8}, text([&model] { return model.appsSummary(); }, 11, DrawerStyle::primary)
                                 .id("assistant-apps-summary"),
             spinner(12).visible([&model] { return model.appsWorking(); }), spacer());
}

}  // namespace

View assistantSwitchCard(AssistantSettingsModel& model) {
  const auto statusInk = [&model] {
    return model.isCouldNotStart() ? DrawerStyle::attention : DrawerStyle::secondary;
  };
  // The problem line and the two buttons are built with the card and then shown or hidden by tests
  // of their own, so none of them relies on another being shown.
  return drawerCard(
             row({.spacing = 12},
                 column({.spacing = 2}, text(AssistantSettingsModel::switchLabel, 11, DrawerStyle::primary, Weight::medium),
                        text([&model] { return model.statusText(); }, 11, statusInk).id("assistant-status")),
                 spacer(),
                 toggle([&model] { return model.isOn(); }, [&model](bool on) { model.setOn(on); })
                     .label(AssistantSettingsModel::switchLabel)
                     .id("assistant-switch")),
             text(AssistantSettingsModel::disclosure, 11, DrawerStyle::secondary).wrap(),
             caution([&model] { return model.problem(); })
                 .visible([&model] { return !model.problem().isEmpty(); })
                 .id("assistant-problem"),
             secondaryButton(AssistantSettingsModel::tryAgainLabel, [&model] { model.tryAgain(); })
                 .visible([&model] { return model.isCouldNotStart(); })
                 .id("assistant-try-again"),
             secondaryButton([&model] { return model.copyLinkText(); }, [&model] { model.copyLink(); })
                 .visible([&model] { return model.canCopyLink(); })
                 .id("assistant-copy-link"))
      .expandX();
}

View assistantAppsSection(AssistantSettingsModel& model) {
  // Without apps the card shows the bare summary line, which can't be pressed, as there is nothing
  // to open.
  const auto hasApps = [&model] { return !model.apps().empty(); };
  // Built each time the card turns to it, since the row turned away from is deleted.
  const auto toggleRow = [&model] {
    return pressable(row({.spacing = 4}, summaryLine(model),
                         icon([&model] { return model.appsExpanded() ? "caret-open" : "caret-shut"; })
                             .ink(DrawerStyle::secondary)),
                     [&model] { model.toggleAppsExpanded(); })
        .label([&model] { return model.appsSummary(); })
        .id("assistant-apps-toggle");
  };
  // The list needs both the expanded flag and at least one app, so a flag left on after the last
  // app goes doesn't leave an empty list open.
  return column({.spacing = 6, .align = Align::fill}, heading(AssistantSettingsModel::appsHeading),
                drawerCard(when(hasApps, toggleRow, [&model] { return summaryLine(model); }),
                           when([&model] { return model.appsExpanded() && !model.apps().empty(); },
                                [&model] { return appsList(model); })
                               .transition())
                    .expandX())
      .id("assistant-apps");
}

View assistantPermissionsSection(AssistantSettingsModel& model) {
  std::vector<QWidget*> rows;
  for (std::size_t at = 0; at < AssistantSettingsModel::permissions.size(); ++at) {
    const AssistantPermissionInfo& info = AssistantSettingsModel::permissions[at];
    // The divider goes before a row, and the first row has none: three permissions give three rows
    // and two dividers.
    if (at > 0) rows.push_back(divider(DrawerStyle::divider));
    // Copied into both closures, and its number makes the id: value 2 gives
    // assistant-permission-2, the same id as in the settings pane. Renumbering the enum would
    // change the ids.
    const pb::AssistantPermission permission = info.permission;
    rows.push_back(row({.spacing = 12, .align = Align::start},
                       column({.spacing = 2}, text(info.label, 11, DrawerStyle::primary, Weight::medium),
                              text(info.detail, 11, DrawerStyle::secondary).wrap())
                           .expandX(),
                       toggle([&model, permission] { return model.isGranted(permission); },
                              [&model, permission](bool on) { model.setGranted(permission, on); })
                           .label(info.label)
                           .id(qformat("assistant-permission-{}", int(permission)))));
  }
  return column({.spacing = 6, .align = Align::fill}, heading(AssistantSettingsModel::permissionsHeading),
                drawerCard(column({.spacing = 10, .align = Align::fill}, rows)).expandX())
      .id("assistant-permissions");
}

View assistantDrawerView(AssistantSettingsModel& model) {
  const auto body = column({.spacing = 12, .padding = 16, .align = Align::fill}, assistantSwitchCard(model),
                           assistantAppsSection(model),
                           when([&model] { return model.showPermissions(); },
                                [&model] { return assistantPermissionsSection(model); }));
  // The notice sits outside the scroll view, so an error stays in sight however far the body is
  // scrolled. The panel gives up one pixel to the line drawn beside it: 399 + 1 = 400, which is
  // assistantDrawerWidth.
  const auto drawer = column({.align = Align::fill}, header(model),
                             when([&model] { return model.lastError().has_value(); }, [&model] { return notice(model); }),
                             divider(DrawerStyle::divider), scrollView(body).expand())
                          .width(assistantDrawerWidth - 1)
                          .expandY()
                          .fill(DrawerStyle::surface)
                          .id(QlmUiSurface::assistantRoot);
  // The leading spacer takes the room that is left and so pushes the line and the drawer to the
  // far end of the row.
  return row({.spacing = 0, .align = Align::fill}, spacer(),
             box().width(1).expandY().fill(DrawerStyle::divider), drawer)
      .expand();
}

}  // namespace qlm
