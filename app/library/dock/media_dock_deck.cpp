/*
 * Seats the media model and its thumbnails in the dock, tying the widget that it builds to the
 * dock through a set of callbacks. These look up the dock's host actions at the moment they are
 * called, so actions replaced later take effect without building the view again. They hold the
 * dock by reference, so it must outlive the widget.
 */
#include "app/library/dock/media_dock_deck.h"

#include "app/library/dock/companion_dock_controller.h"
#include "app/media/deck/media_deck.h"
#include "models/media/media_deck_model.h"

namespace qlm {
namespace {

MediaDeckHost hostOf(const CompanionDockController& dock) {
  const auto& actions = dock.hostActions;
  // `canImport` has to hold before `chooseFiles` or `importFiles` is called, since neither checks
  // again that its action is there.
  return {.pickMedia =
              [&](const MediaRow& row) {
                // The host's own pick wins over the dock's general one; with neither set, the pick
                // is dropped.
                const auto& pick = actions->pickMedia ? actions->pickMedia : dock.onLibraryMediaPicked;
                if (pick) pick(row);
              },
          .commitMedia =
              [&](const MediaRow& row) {
                // False means that the host has no commit action and that nothing was done.
                if (!actions->commitMedia) return false;
                actions->commitMedia(row);
                return true;
              },
          .canImport = [&] { return actions->importFiles && actions->newItem.contains(DockDeck::media); },
          .chooseFiles = [&] { actions->newItem.at(DockDeck::media)(); },
          .importFiles = [&](const QStringList& paths) { actions->importFiles(paths); },
          .isInService = [&](std::uint64_t media) { return dock.membership->containsMedia(media); },
          .contextMenu =
              [&](const MediaRow& row) {
                return dock.itemMenu.items(TrashTarget::ofMedia(row.media), row.name);
              }};
}

}  // namespace

QWidget* MediaDockDeck::view() {
  return mediaDeck(model_, thumbnails_, dock_.live, dock_.selectedMedia, hostOf(dock_));
}

void MediaDockDeck::arrive(const QString& query) { model_.reset(query); }

void MediaDockDeck::setQuery(const QString& query) { model_.setQuery(query); }

}  // namespace qlm
