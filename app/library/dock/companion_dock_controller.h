// The card below the service list: a row of pills, one search field, and the deck that the pills
// choose. The application owns it and its decks. Main thread only.
#pragma once

#include <array>

#include "app/library/dock/deck_host_actions.h"
#include "app/library/dock/dock_search.h"
#include "app/library/library_item_context_menu.h"
#include "models/library/service_membership.h"
#include "models/live/companion_dock_model.h"
#include "models/preview/preview_selection.h"
#include "models/show/show_slide_row.h"

namespace qlm {

class LiveModel;

class CompanionDockController final : public QObject {
 public:
  explicit CompanionDockController(LiveModel& live, Scheduler& scheduler = mainScheduler());

  LiveModel& live;
  DockSearch search;
  LibraryItemContextMenu itemMenu;

  // Change it with `showDeck`.
  Published<DockDeck> deck;
  // The console's defaults unless the dock is lent.
  Published<DeckHostActions> hostActions;
  // What the open playlist holds.
  Published<ServiceMembership> membership;
  // The selected tile of the media deck; zero for none.
  Published<std::uint64_t> selectedMedia;

  // A verse or a show's slide was picked.
  std::function<void(const PreviewSelection&)> onPreviewSelection;
  std::function<void(const MediaRow&)> onLibraryMediaPicked;
  std::function<void(std::uint64_t show, int slide, const QString& title, const std::vector<ShowSlideRow>&)>
      onShowSlidePicked;
  // If set, it takes the presses of the pills while the dock is lent.
  std::function<void(DockDeck)> onHostDeckPicked;

  // Asked for once. Decks may be installed before or after.
  [[nodiscard]] QWidget* view();
  void install(DockDeck kind, Deck& installed);

  // With `restoring` the text that was left in that deck comes back. Its model hears of the text with `arrive`.
  void showDeck(DockDeck kind, bool restoring);
  void arrive();
  // Both of these, unless the deck is in front already.
  void bringForward(DockDeck kind);

  // Puts Listen's view under the decks, where it shows while the scripture deck is in front. Once.
  void mountListen(QWidget* listen);

  void lendDeckBody(DeckHostActions actions);
  // Back to the console's actions and to the deck that it was showing.
  void reclaimDeckBody();
  [[nodiscard]] bool isLent() const { return consoleDeck_.has_value(); }

 private:
  [[nodiscard]] Deck* deckOf(DockDeck kind) const { return decks_[std::to_underlying(kind)](); }
  [[nodiscard]] ui::Action newItemAction() const;
  void pillPressed(DockDeck kind);
  [[nodiscard]] QWidget* pills();
  [[nodiscard]] QWidget* searchRow();
  [[nodiscard]] QWidget* deckSlot(DockDeck kind);
  [[nodiscard]] QWidget* listenSlot();

  std::array<Published<Deck*>, libraryTabs.size()> decks_;
  Published<QWidget*> listen_{nullptr};
  std::optional<DockDeck> consoleDeck_;
};

}  // namespace qlm
