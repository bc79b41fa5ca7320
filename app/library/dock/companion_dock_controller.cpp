/*
 * Builds a card of pills, a search row and one slot per deck, and keeps the search and the visible
 * slot in step with the deck in front. In the console a pill press goes through `bringForward` to
 * `showDeck`, which turns the search to the new deck, and then to `arrive`, which hands that deck
 * the text. While the dock is lent, the host's new-item actions come before the deck's own.
 * `consoleDeck_` holds the deck to go back to, and its having a value is what marks the dock as
 * lent.
 */
#include "app/library/dock/companion_dock_controller.h"

#include "app/kit/kit.h"
#include "app/kit/layout/section.h"
#include "app/library/dock/deck.h"
#include "models/live/live_model.h"

namespace qlm {
namespace {

using namespace ui;

Button bandButton(const QString& icon, Value<QString> name) {
  return iconButton(icon, std::move(name), {}, 32, 14).radius(tokens::radiusField);
}

QString newItemTitle(DockDeck deck) {
  switch (deck) {
    case DockDeck::songs: return "New song";
    case DockDeck::scripture: return {};
    case DockDeck::media: return "Import media";
    case DockDeck::shows: return "New show";
  }
  std::unreachable();
}

}  // namespace

CompanionDockController::CompanionDockController(LiveModel& live, Scheduler& scheduler)
    : live(live), search(scheduler) {
  live.playlist.items.observe(this, [this](const ServiceItems& items) { membership = ServiceMembership(items); });
  // The captured parameter is itself a reference, so the lambda stays bound to the model after the
  // constructor returns.
  itemMenu.playlistName = [&live]() -> std::optional<QString> {
    if (!live.playlist.isOpen()) return std::nullopt;
    return live.catalogue.currentPlaylistName();
  };
}

QWidget* CompanionDockController::view() {
  const auto body =
      column({.spacing = 8, .padding = {12, 8, 12, 12}, .align = Align::fill}, searchRow(),
             each(libraryTabs, [this](DockDeck kind) { return deckSlot(kind); }), listenSlot())
          .expand()
          .id("companion-dock-deck-body");
  return sectionCard(column({.align = Align::fill}, pills(), body).id("library-card"));
}

QWidget* CompanionDockController::pills() {
  std::vector<Choice<DockDeck>> choices;
  for (const DockDeck kind : libraryTabs) choices.push_back({kind, label(kind), "companion-dock-pill-" + rawValue(kind)});
  return segmented<DockDeck>(
             std::move(choices), deck, [this](DockDeck kind) { pillPressed(kind); }, {.size = SegmentedSize::large})
      .margin({10, 10, 10, 0})
      .id("companion-dock-pills");
}

QWidget* CompanionDockController::searchRow() {
  // Runs both to fill the menu and to decide whether the button shows, and copes with a deck that
  // is not installed yet.
  const auto sortMenu = [this] { return deckOf(deck()) ? deckOf(deck())->sortMenu() : MenuItems(); };
  return row({.spacing = 6}, search.field([this] { return searchPlaceholder(deck()); }),
             bandButton("sort", "Sort").menu(sortMenu).id("library-sort").visible([=] { return !sortMenu().empty(); }),
             bandButton("add", [this] { return newItemTitle(deck()); })
                 .onPress([this] {
                   // Looked up at the press, for the deck then in front. The local copy keeps the
                   // action alive even if running it replaces `hostActions`.
                   if (const Action action = newItemAction()) action();
                 })
                 .id("library-new")
                 .visible([this] { return static_cast<bool>(newItemAction()); }));
}

QWidget* CompanionDockController::deckSlot(DockDeck kind) {
  // The slot follows the published pointer, so a deck installed after the view was built still
  // appears. Switching decks changes only which slot is visible.
  return switchOn(decks_[std::to_underlying(kind)], [](Deck* shown) { return shown ? shown->view() : nullptr; })
      .expand()
      .visible([=, this] { return deck() == kind; });
}

QWidget* CompanionDockController::listenSlot() {
  return switchOn(listen_, [](QWidget* listen) { return listen; })
      .visible([this] { return listen_() != nullptr && deck() == DockDeck::scripture; })
      .id("companion-dock-listen");
}

void CompanionDockController::mountListen(QWidget* listen) {
  if (listen_() == nullptr) listen_ = listen;
}

Action CompanionDockController::newItemAction() const {
  const auto& ofHost = hostActions->newItem;
  if (const auto action = ofHost.find(deck()); action != ofHost.end()) return action->second;
  return deckOf(deck()) ? deckOf(deck())->newItem() : Action();
}

void CompanionDockController::install(DockDeck kind, Deck& installed) {
  decks_[std::to_underlying(kind)] = &installed;
  // The deck in front may have been missing until now, which left the search with no deck to pass
  // queries to.
  if (kind == deck()) search.turnTo(&installed, true);
}

void CompanionDockController::showDeck(DockDeck kind, bool restoring) {
  // The search turns first, so whoever observes `deck` finds it already holding the new deck's
  // text.
  search.turnTo(deckOf(kind), restoring);
  deck = kind;
}

void CompanionDockController::arrive() {
  if (Deck* shown = deckOf(deck())) shown->arrive(search.query());
}

void CompanionDockController::bringForward(DockDeck kind) {
  if (kind == deck()) return;
  showDeck(kind, true);
  arrive();
}

void CompanionDockController::pillPressed(DockDeck kind) {
  // The host hears even of a press on the deck in front, so this comes before the check for no
  // change.
  if (isLent() && onHostDeckPicked) return onHostDeckPicked(kind);
  if (kind == deck()) return;
  bringForward(kind);
  if (!isLent()) search.focus();
}

void CompanionDockController::lendDeckBody(DeckHostActions actions) {
  // Lending again while lent keeps the first note: lent at songs, moved to media and lent again,
  // the dock still goes back to songs.
  if (!isLent()) consoleDeck_ = deck();
  hostActions = std::move(actions);
}

void CompanionDockController::reclaimDeckBody() {
  hostActions = {};
  // Emptied before the deck changes, so `isLent` is already false for anything that `showDeck`
  // sets off.
  const auto consoleDeck = std::exchange(consoleDeck_, std::nullopt);
  if (consoleDeck && consoleDeck != deck()) showDeck(*consoleDeck, true);
}

}  // namespace qlm
