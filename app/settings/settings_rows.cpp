/*
 * Composes the panes' shared blocks from kit views and gives them the drawer's colours and sizes.
 * These functions keep no state: texts that change come in as values, and what a button does comes
 * in as an action from the pane.
 */
#include "app/settings/settings_rows.h"

#include "app/kit/controls/button.h"

namespace qlm {

using namespace ui;

View settingsCard(const std::vector<QWidget*>& rows) {
  return column({.align = Align::fill}, rows)
      .expandX()
      .radius(tokens::radiusCard)
      .fill(DrawerStyle::card)
      .border(DrawerStyle::divider);
}

View settingsDivider() { return divider(DrawerStyle::divider); }

View settingsPaneHeading(Value<QString> title, Value<QString> line, QWidget* trailing) {
  // Read through the value at each evaluation, so the second line can come and go while the pane
  // is up.
  const auto hasLine = [line] { return !line().isEmpty(); };
  return row({.spacing = 12},
             column({.spacing = 3}, text(title, tokens::textPanel, DrawerStyle::primary, Weight::semibold),
                    text(line, tokens::textRowTitle, DrawerStyle::tertiary).wrap().visible(hasLine))
                 .expandX(),
             trailing);
}

View settingsNotice(Value<QString> notice, const QString& identifier) {
  return text(std::move(notice), tokens::textBody, DrawerStyle::attention).wrap().id(identifier);
}

View settingsMoreMenu(const QString& label, const QString& identifier, MenuSource items) {
  return iconButton("more", label).id(identifier).menu(std::move(items), DropdownAlignment::trailing);
}

View settingsConfirmRow(const SettingsConfirmRow& question) {
  // With the identifier "remove-song" the buttons become "remove-song-cancel" and
  // "remove-song-confirm"; a given `confirmIdentifier` replaces the second name whole, with no
  // suffix added.
  const QString confirmId =
      question.confirmIdentifier.isEmpty() ? question.identifier + "-confirm" : question.confirmIdentifier;
  return row({.spacing = 8, .padding = {12, 10}},
             text(question.line, tokens::textBody, DrawerStyle::secondary).wrap().expandX(),
             button(question.cancelTitle, question.cancel)
                 .id(question.identifier + "-cancel")
                 .cancelAction()
                 .rigid(),
             button(question.confirmTitle, question.confirm).look(looks::destructive).id(confirmId).rigid())
      .id(question.identifier);
}

}  // namespace qlm
