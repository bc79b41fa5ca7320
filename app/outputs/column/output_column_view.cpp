/*
 * Assembles the column and its inner rows. What they show comes from controller.model, read
 * through closures so that it is not frozen at the moment of building, and presses go back as
 * calls on the controller. The layer strip is the exception: its chips copy their words when they
 * are made, so it is rebuilt whenever the layers or the message change. The tabs, the live pane,
 * the now row and the transport strip are built elsewhere and are just placed here. The controller
 * also hears when the column is shown or hidden.
 */
#include "app/outputs/column/output_column_view.h"

#include "app/kit/kit.h"
#include "app/kit/layout/section.h"
#include "app/outputs/column/column_parts.h"
#include "app/outputs/live_pane.h"
#include "models/assistant/ui_elements.h"

namespace qlm {
using namespace ui;
namespace {

using Controller = OutputColumnController;

// The ring goes on the finished card and not into the column inside it, so it belongs to picture
// and now row together. Its channel is asked for through a closure, since it can change while the
// card stays.
View audienceCard(Controller& controller, PreviewPaneModel& livePane) {
  const auto card = sectionCard(column({.align = Align::fill}, livePaneView(controller, livePane).margin({5, 5, 5, 0}),
                                       nowRowView(controller).margin({14, 2, 14, 10})));
  card->add(channelRing([&] { return liveChannel(controller, livePane); }));
  return card.hugY().id("output-column-audience");
}

// The button keeps its own copy of the problem: the press comes long after this call, when the row
// behind the reference may have been replaced in the model's list.
View needsHandRowView(Controller& controller, const NeedsHandRow& problem) {
  return row({.spacing = 6, .padding = {8, 4, 6, 4}}, dot(tokens::accentAmber),
             text(problem.subject(), tokens::textBody, tokens::accentAmber, Weight::medium).elide(Qt::ElideMiddle),
             text(problem.problem(), tokens::textBody, tokens::textSecondary), spacer(),
             button(problem.fixTitle(), [&controller, problem] { controller.fix(problem); })
                 .look(smallButtonLook)
                 .rigid()
                 .id("output-column-needs-hand-fix"))
      .id("output-column-needs-hand-" + problem.id())
      .label(problem.text())
      .radius(tokens::radiusTag)
      .fill(tokens::stateWarnFill)
      .border(tokens::stateWarnEdge)
      .entrance();
}

View needsHandStack(Controller& controller) {
  // Rows are told apart by their id, which also ends up in the row's identifier, so two problems
  // in the list must not share one.
  return forEach(
             column({.spacing = 6, .align = Align::fill}), [&] { return controller.model->needsHand; }, &NeedsHandRow::id,
             [&](const NeedsHandRow& problem) { return needsHandRowView(controller, problem); })
      .id("output-column-needs-hand");
}

// Gives way to the rows that need a hand, which say the same and can fix it.
View emptyNotice(Controller& controller) {
  // The text falls back to an empty string because its closure may run while there is no notice;
  // visibility is decided separately below. A notice together with one row in needsHand therefore
  // stays hidden.
  return column({.spacing = 8, .align = Align::center},
                text([&] { return controller.model->emptyNotice().value_or(""); }, tokens::textBody, tokens::textTertiary)
                    .wrap(3)
                    .centered()
                    .id("output-column-empty"),
                button("Open Screens", [&] { controller.onOpenOutputs(); })
                    .look(smallButtonLook)
                    .id("output-column-open-outputs"))
      .visible([&] { return controller.model->emptyNotice() && controller.model->needsHand.empty(); });
}

// Callers hand over their words without checking them, and the join leaves out the empty ones, so
// a chip with no summary or note gets no stray gap.
Button takeDownChip(const QStringList& words, Action takeDown) {
  return button(joinNonEmpty(words, "  "), std::move(takeDown))
      .look(looks::chip)
      .font(tokens::textBody)
      .trailingIcon("close");
}

// The press needs nothing but the layer's kind, which is copied, so it doesn't depend on the
// chip's data still being there. The kind's number also forms the identifier: kind 3 gives
// layerChip("3").
View layerChip(Controller& controller, const LayerChip& chip) {
  return takeDownChip({chip.label, chip.summary, chip.unroutedNote},
                      [&controller, layer = chip.kind] { controller.clearLayer(layer); })
      .id(QlmUiElement::layerChip(QString::number(chip.kind)))
      .help(chip.tooltip);
}

// The test for an absent message must stay first, as everything after it dereferences the
// optional. The ink is chosen once, when the chip is built: the usual chip ink for a routed
// message, amber for one that is not. It stays right because layerStrip builds a new chip when the
// message changes.
View messageChip(Controller& controller, const std::optional<StageMessageRow>& message) {
  if (!message) return nullptr;
  return takeDownChip({OutputColumnModel::messageLabel, message->text, message->unroutedNote},
                      [&] { controller.clearStageMessage(); })
      .ink(message->isRouted ? looks::chip.normal.ink : tokens::accentAmberText)
      .id(QlmUiElement::layerChip("message"))
      .help(message->tooltip);
}

View layerStrip(Controller& controller) {
  // Layers and message are joined in one value, so that a change in either rebuilds the strip.
  // Watching just the layers would leave an old message on show.
  const auto chips = [&] { return std::pair(controller.model->layerStrip(), controller.model->messageRow()); };
  return switchOn(chips, [&](const auto& shown) -> QWidget* {
    const auto& [layers, message] = shown;
    // Without layers and message there is no strip at all. A message alone is enough for one, with
    // the flow then holding a single chip.
    if (layers.empty() && !message) return nullptr;
    return flow({.spacing = 6}, each(layers, [&](const LayerChip& chip) { return layerChip(controller, chip); }),
                messageChip(controller, message))
        .id("output-column-layer-strip");
  });
}

// Playlists need their key in the identifier, since several can be offered at once: playlist 7
// becomes "lobby-playlist-7". The other actions have a fixed name.
QString lobbyItemId(const LobbyMenuEntry& entry) {
  switch (entry.action) {
    case LobbyAction::nominate: return qformat("lobby-playlist-{}", entry.playlist);
    case LobbyAction::next: return "lobby-next";
    case LobbyAction::stop: return "lobby-stop";
    default: return "lobby-note";
  }
}

MenuItems lobbyItems(Controller& controller) {
  MenuItems items;
  for (const LobbyMenuEntry& entry : controller.lobbyEntries()) {
    // The entry is copied into the action because the loop variable is gone by the time an item is
    // picked. Notes stay in the menu as disabled lines.
    items.push_back({.title = entry.title,
                     .run = [&controller, entry] { controller.pick(entry); },
                     .id = lobbyItemId(entry),
                     .isChecked = entry.isChecked,
                     .isEnabled = entry.action != LobbyAction::note,
                     .ruleAbove = entry.ruleAbove});
  }
  return items;
}

// The closures below take label by value, as this local ends with the call while they live on in
// the view. The menu is passed as a function too, so its entries are not fixed when the column is
// built.
View lobbyBand(Controller& controller) {
  const auto label = [&] { return controller.model->lobbyLabel(); };
  return pressable(row({.spacing = 4},
                       box().width(3).span().fill(tokens::accentAmber).margin({0, 0, 4, 0}).id("output-column-lobby-bar"),
                       text([label] { return label().value_or(""); }, tokens::textBody, tokens::accentAmber, Weight::bold)
                           .id("output-column-lobby-label"),
                       icon("caret-open", 9).ink(tokens::textTertiary).id("output-column-lobby-caret")))
      .menu([&] { return lobbyItems(controller); })
      .height(22)
      .hoverFill(tokens::pageHover)
      .id(QlmUiElement::outputColumnLobby)
      .help(lobbyTooltip)
      .visible([label] { return label().has_value(); });
}

}  // namespace

View outputColumnView(OutputColumnController& controller, PreviewPaneModel& livePane) {
  // The spacer takes up the spare height and so pushes the lobby band to the foot of the body. The
  // needs-hand rows and the empty notice can be neighbours because they exclude each other.
  const auto body = column({.spacing = 8, .padding = 12, .align = Align::fill}, screenTabsView(controller),
                           audienceCard(controller, livePane), needsHandStack(controller), emptyNotice(controller),
                           layerStrip(controller), spacer(), lobbyBand(controller));
  // The body scrolls in a low window, so that the strip is always within reach.
  return sectionCard(column({.padding = 1, .align = Align::fill}, scrollView(body), transportStripView(controller)))
      .id("output-column")
      .onShown([&](bool shown) { controller.setShown(shown); });
}

}  // namespace qlm
