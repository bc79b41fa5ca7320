/*
 * Turns what the operator picks in the dock's decks into playlist items, library passages or calls
 * to the owner's hooks. Attaching lends the deck body to the dock with these actions, and
 * detaching takes it back and remembers the deck. Verses take one of two routes: with a playlist
 * open they are added after the selection, and with none they become a passage that is handed on
 * to be opened. Imported media goes to the library and is then shown in its deck.
 */
#include "app/editor/prepare_navigator.h"

#include "app/kit/controls/button.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/media/picker/open_panel_media_picker.h"
#include "app/service/service_list_menus.h"
#include "app/service/service_list_view_controller.h"
#include "models/live/live_model.h"
#include "models/media/media_deck_model.h"
#include "models/scripture/deck/scripture_deck_model.h"
#include "models/scripture/passage/passage_list_model.h"

namespace qlm {

using namespace ui;

PrepareNavigatorController::PrepareNavigatorController(ServiceListViewController& serviceList,
                                                       CompanionDockController& dock,
                                                       MediaDeckModel& mediaDeck,
                                                       ScriptureDeckModel& scripture,
                                                       PassageListModel& passages)
    : serviceList_(serviceList),
      dock_(dock),
      live_(dock.live),
      mediaDeck_(mediaDeck),
      scripture_(scripture),
      passages_(passages) {
  dock.onHostDeckPicked = [this](DockDeck deck) { setKind(deck); };
  // `store` keeps a pointer to the button, which `openAddMenu` presses and `chooseMedia` uses to
  // find the window. The conditions for showing and enabling it are the ones that `openAddMenu`
  // tests.
  serviceList.setBandAccessories(button("+ Add")
                                     .font(tokens::textBody, Weight::medium)
                                     .id("prepare-navigator-add")
                                     .menu([&] { return serviceList.listMenu(); }, DropdownAlignment::trailing)
                                     .visible(isAttached_)
                                     .enabled([this] { return !isCovered(); })
                                     .rigid()
                                     .store(addButton_));
}

void PrepareNavigatorController::attachPanes() {
  if (!isAttached_.set(true)) return;
  // `isAttached_` is already true here, as `setKind` needs it to be before it will bring the
  // remembered deck forward.
  dock_.lendDeckBody(editorActions());
  setKind(libraryKind_);
}

void PrepareNavigatorController::detachPanes() {
  if (!isAttached_.set(false)) return;
  // Read before the body is reclaimed, so that what is remembered is the deck shown in the editor
  // mode.
  libraryKind_ = dock_.deck();
  dock_.reclaimDeckBody();
}

void PrepareNavigatorController::setKind(LibraryKind kind) {
  libraryKind_ = kind;
  if (isAttached_()) dock_.bringForward(kind);
}

bool PrepareNavigatorController::openAddMenu() {
  if (!isAttached_() || isCovered() || !addButton_) return false;
  addButton_->press();
  return true;
}

DeckHostActions PrepareNavigatorController::editorActions() {
  // A function rather than a position, so that each commit asks for the selection as it is then,
  // not as it was when the panes were attached.
  const auto afterSelection = [this] { return live_.selection.insertionAfterSelection(); };
  return {
      .verseDrivesPreview = false,
      .listsShowSlides = false,
      .pickMedia =
          [this](const MediaRow& file) {
            if (onMediaPicked) onMediaPicked(file.media);
          },
      .commitMedia = [=, this](const MediaRow& file) { live_.editor.addMedia(file.media, afterSelection()); },
      .importFiles = [this](const QStringList& paths) { importMedia([paths] { return paths; }); },
      .commitVerses = [this] { commitSelectedVerses(); },
      .commitHit =
          [this](const pb::ScriptureRef& hit) {
            // The same span serves as the reference and as the source of the text, so the item
            // covers the same verses whether or not a passage can be made.
            const pb::ScriptureRef span = scripture_.hitDragRef(hit);
            commitVerses({span}, scripture_.passageText(span));
          },
      .scriptureReturn = [this] { commitTypedPassage(); },
      .addSelection = [this] { commitSelectedVerses(); },
      .pickShow =
          [this](std::optional<Id> show) {
            if (onShowSelected) onShowSelected(show);
          },
      .commitShow = [=, this](Id show) { live_.editor.addShow(show, afterSelection()); },
      .newItem = {{LibraryKind::media, [this] { chooseMedia(); }},
                  {LibraryKind::shows,
                   [this] {
                     if (onNewShow) {
                       onNewShow();
                     } else {
                       addBlankShow(live_, serviceList_);
                     }
                   }}},
  };
}

// The deck comes forward before the search is touched. Without text, the query already in the
// field is left as it is.
void PrepareNavigatorController::findPassage(const std::optional<QString>& text) {
  dock_.bringForward(DockDeck::scripture);
  if (text) dock_.search.setQuery(*text);
  dock_.search.focus();
}

std::optional<PrepareNavigatorController::Id> PrepareNavigatorController::createPassage(
    const std::optional<QString>& text) {
  return text ? passages_.create(*text) : std::nullopt;
}

// The search is cancelled only once a passage exists, so text that makes none stays in the field
// to be corrected.
bool PrepareNavigatorController::openTypedPassage() {
  const auto passage = createPassage(dock_.search.text());
  if (!passage) return false;
  dock_.search.cancel(/*keepingFocus=*/false);
  if (onPassageSelected) onPassageSelected(*passage);
  return true;
}

// Unlike `commitVerses`, this has no reference to fall back on: text that makes no passage adds
// nothing.
void PrepareNavigatorController::commitTypedPassage() {
  if (!live_.playlist.isOpen()) {
    openTypedPassage();
  } else if (const auto passage = createPassage(dock_.search.text())) {
    live_.editor.addPassage(*passage, live_.selection.insertionAfterSelection());
  }
}

void PrepareNavigatorController::addPassage(const pb::ScriptureRef& span, const ServiceDropPosition& at) {
  addVerses({span}, scripture_.passageText(span), at);
}

void PrepareNavigatorController::addVerses(const Runs& runs, const std::optional<QString>& text,
                                           const ServiceDropPosition& at) {
  // Missing text and text that `passages_` makes nothing of both come back as no passage, and the
  // bare references are added instead.
  if (const auto passage = createPassage(text)) {
    live_.editor.addPassage(*passage, at);
  } else {
    live_.editor.addScriptures(runs, at);
  }
}

void PrepareNavigatorController::commitVerses(const Runs& runs, const std::optional<QString>& text) {
  if (live_.playlist.isOpen()) {
    addVerses(runs, text, live_.selection.insertionAfterSelection());
  } else if (const auto passage = createPassage(text); passage && onPassageSelected) {
    onPassageSelected(*passage);
  }
}

void PrepareNavigatorController::commitSelectedVerses() {
  const Runs runs = scripture_.selectionRunRefs();
  if (runs.empty()) return;
  // A single run is worded just as a hit or a dropped span is; several runs need the text of the
  // whole selection.
  commitVerses(runs, runs.size() == 1 ? scripture_.passageText(runs.front()) : scripture_.selectionPassageText());
}

// The add button must exist by now, since the picker is given its window.
void PrepareNavigatorController::chooseMedia() {
  OpenPanelMediaPicker{.allowsMultipleSelection = true}.pickMediaFiles(
      addButton_->window(), [this](const MediaFilePicking& picked) { importMedia(picked); });
}

void PrepareNavigatorController::importMedia(const MediaFilePicking& picked) {
  const auto imported = live_.imports.importMedia(picked);
  // No result means that there is nothing to show, so the deck and the search stay as they were.
  if (!imported) return;
  mediaDeck_.showImported(*imported);
  // Tested after `showImported`, so it sees the query as that call left it. If the media deck
  // still has a query, or another deck is in front, the search field is left alone.
  if (mediaDeck_.query->isEmpty() && dock_.deck() == DockDeck::media) dock_.search.cancel(/*keepingFocus=*/false);
}

}  // namespace qlm
