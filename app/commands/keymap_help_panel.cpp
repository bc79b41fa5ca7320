/*
 * Builds the shortcuts window as one scrolling column, with a row for each binding in the key map,
 * so a binding added there appears here without further work.
 */
#include "app/commands/keymap_help_panel.h"

#include "app/kit/kit.h"
#include "models/commands/keymap.h"

namespace qlm {
namespace {

using namespace ui;

constexpr QSize panelSize{520, 560};
constexpr int keysWidth = 130;

// The keys have a fixed width, so labels start at the same place in each row, and the help text
// wraps beside them.
View helpRow(const QlmKeyBinding& binding) {
  return row(
      {.spacing = 12, .align = Align::baseline},
      text(QlmKeymap::captions(binding.command), tokens::textBody, tokens::textSecondary, Weight::medium)
          .id("keymap-help.keys")
          .width(keysWidth),
      column({.spacing = 2},
             text(binding.label, tokens::textRowTitle, tokens::textPrimary, Weight::bold)
                 .id("keymap-help.label"),
             text(binding.help, tokens::textBody, tokens::textTertiary).wrap(2))
          .expandX());
}

}  // namespace

std::unique_ptr<QWidget> makeKeymapHelpPanel() {
  const auto rows =
      column({.spacing = 6, .padding = {16, 12}, .align = Align::fill}, each(QlmKeymap::all(), helpRow));
  // The panel has no parent widget, so the returned pointer is what keeps it alive.
  std::unique_ptr<QWidget> panel(box(scrollView(rows)).id("keymap-help").fill(tokens::surfaceModal).get());
  panel->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  panel->setAttribute(Qt::WA_ShowWithoutActivating);
  panel->setWindowTitle("Keyboard Shortcuts");
  panel->setFixedSize(panelSize);
  return panel;
}

}  // namespace qlm
