/*
 * Lists the trash and carries out moves, restores and deletions through the core. A move is tried
 * at once; only when the core refuses it for playlists or for being on air does a question go into
 * the sheet, and confirming it sends the move again with leave to take the item out of playlists.
 * Deletions are asked about first. Successful moves and restores re-read the list, as do library
 * events, and their toasts carry an action that comes back into this class.
 */
#include "models/library/trash/library_trash_model.h"

#include <QPointer>

#include "models/chrome/toast_model.h"
#include "models/client/core_client.h"
#include "models/client/lost_events.h"
#include "models/editor/document_ref.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using Kind = TrashSheet::Kind;

// Serves the trash, restore and delete requests alike, which share the media and document fields.
// One of the two is filled, depending on whether the target has a media id.
template <class Request>
Request requestFor(const TrashTarget& target) {
  Request request;
  if (target.isMedia()) {
    request.set_media(target.media);
  } else {
    *request.mutable_document() = target.document;
  }
  return request;
}

QString kindWord(pb::MediaItem::MediaKind kind) {
  switch (kind) {
    case pb::MediaItem::MEDIA_KIND_IMAGE: return "Image";
    case pb::MediaItem::MEDIA_KIND_VIDEO: return "Video";
    case pb::MediaItem::MEDIA_KIND_AUDIO: return "Audio";
    default: return "Media";
  }
}

std::optional<TrashItem> itemOf(const pb::ListTrashResponse::TrashedDocument& entry) {
  if (documentId(entry.document()) != 0) {
    const auto target = TrashTarget::ofDocument(entry.document());
    return TrashItem{target, qs(entry.title()), target.kindTitle()};
  }
  // An entry that names neither a document nor a media file has nothing to restore or delete, so
  // it is left off the list.
  if (entry.media() == 0) return std::nullopt;
  return TrashItem{TrashTarget::ofMedia(entry.media()), qs(entry.title()), kindWord(entry.media_kind())};
}

}  // namespace

void LibraryTrashModel::start() {
  if (!subscription_.isConnected()) {
    subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
      // Lost events may have included a library change, so they count as one.
      if (event.has_library_changed() || saysEventsWereLost(event)) refresh();
    });
  }
  refresh();
}

void LibraryTrashModel::refresh() {
  const auto answer = core_.ask<pb::ListTrashRequest>();
  // A failed request leaves the list as it was.
  if (!answer) return;
  std::vector<TrashItem> listed;
  for (const auto& entry : answer->documents()) {
    if (auto item = itemOf(entry)) listed.push_back(std::move(*item));
  }
  items = std::move(listed);
}

QString LibraryTrashModel::buttonTitle() const {
  return items->empty() ? "Trash" : qformat("Trash {}", items->size());
}

void LibraryTrashModel::togglePopover() {
  if (!isPopoverOpen()) refresh();
  isPopoverOpen = !isPopoverOpen();
}

RefusalHandler LibraryTrashModel::refused(const QString& name, const QString& action) {
  return [=, this](const CommandRefusal& refusal) {
    toast_.show({.name = name, .action = joinNonEmpty({action, refusal.message}, " ")});
  };
}

void LibraryTrashModel::trash(const TrashTarget& target, const QString& name, bool fromPlaylists) {
  auto request = requestFor<pb::TrashDocumentRequest>(target);
  request.set_remove_from_playlists(fromPlaylists);
  const auto moved = core_.ask(request);
  if (moved) {
    sheet = {};
    if (onTrashed) onTrashed(target);
    announceMove(target, name);
    return refresh();
  }

  const CommandRefusal& refusal = moved.error();
  const bool onAir = refusal.code == "trash.on_air";
  // A question helps only if the user can still change the outcome. Once playlists were agreed to,
  // or when none is named, the refusal is final and goes to a toast; an item that went on air
  // since the first try is asked about again.
  if (!onAir && (fromPlaylists || refusal.referencedBy.empty())) {
    sheet = {};
    return refused(name, "wasn't moved to Trash.")(refusal);
  }
  TrashSheet question{.kind = Kind::moveToTrash, .target = target, .name = name, .onAir = onAir};
  for (const std::uint64_t playlist : refusal.referencedBy) question.playlists.push_back(describePlaylist(playlist));
  sheet = std::move(question);
}

TrashSheetPlaylist LibraryTrashModel::describePlaylist(std::uint64_t playlist) const {
  const auto info = (playlistInfo ? playlistInfo(playlist) : std::nullopt).value_or(PlaylistInfo{"Playlist"});
  return {.id = playlist,
          .name = info.name,
          .date = info.date,
          .isOnAir = playlist != 0 && onAirPlaylist && playlist == onAirPlaylist()};
}

void LibraryTrashModel::announceMove(const TrashTarget& target, const QString& name) {
  // The toast may outlive this model, hence the guarded pointer. Target and name are copied
  // because the caller's may be gone by then.
  const auto undo = [self = QPointer(this), target, name] {
    if (self && self->putBack(target, name, true)) self->open(target);
  };
  const auto before = toast_.current();
  toast_.show({.name = name, .action = "moved to Trash", .undo = undo});
  // A blank name shows no toast, and the one still showing is not this move's to undo.
  moveToast_ = toast_.current() == before ? std::nullopt : std::optional(toast_.current()->serial);
}

bool LibraryTrashModel::undoLastTrash() {
  // An empty moveToast_ differs from any serial, so with no move to undo this answers false as
  // well.
  if (!toast_.current() || toast_.current()->serial != moveToast_) return false;
  moveToast_.reset();
  toast_.undo();
  return true;
}

bool LibraryTrashModel::putBack(const TrashTarget& target, const QString& name, bool intoPlaylists) {
  auto request = requestFor<pb::RestoreDocumentRequest>(target);
  request.set_undo_trash(intoPlaylists);
  if (!core_.ask(request, refused(name, "wasn't restored."))) return false;
  refresh();
  return true;
}

void LibraryTrashModel::open(const TrashTarget& target) const {
  if (onOpen) onOpen(target);
}

void LibraryTrashModel::restore(const TrashItem& item) {
  // A copy, because the item may be one of those that the refresh replaces.
  const TrashItem restored = item;
  if (!putBack(restored.target, restored.title, false)) return;
  const auto openIt = [self = QPointer(this), target = restored.target] {
    if (self) self->open(target);
  };
  // Open runs through the toast's undo slot; only the button's title differs.
  toast_.show({.name = restored.title, .action = "restored", .undo = openIt, .actionTitle = "Open"});
}

void LibraryTrashModel::ask(TrashSheet question) {
  isPopoverOpen = false;
  sheet = std::move(question);
}

void LibraryTrashModel::askDeletePermanently(const TrashItem& item) {
  ask({.kind = Kind::deletePermanently, .target = item.target, .name = item.title});
}

void LibraryTrashModel::askEmptyTrash() {
  // The count is only for the wording: the request sent on confirming names no items.
  if (!items->empty()) ask({.kind = Kind::emptyTrash, .count = static_cast<int>(items->size())});
}

void LibraryTrashModel::confirmSheet() {
  // A copy, because the sheet is emptied below and in trash() while target and name are still
  // being used.
  const auto question = sheet();
  if (!question || !question->canConfirm()) return;
  // Returns here since trash() sets the sheet itself, perhaps to a new question, which clearing it
  // below would lose.
  if (question->kind == Kind::moveToTrash) return trash(question->target, question->name, true);
  sheet = {};
  if (question->kind == Kind::deletePermanently) {
    deletePermanently(question->target, question->name);
  } else {
    emptyTrash();
  }
  refresh();
}

void LibraryTrashModel::cancelSheet(bool reopen) {
  if (!sheet()) return;
  // Read before the sheet is emptied. Moves are not asked from the popover; the other questions
  // closed it in ask().
  const bool cameFromPopover = sheet()->kind != Kind::moveToTrash;
  sheet = {};
  if (reopen && cameFromPopover) isPopoverOpen = true;
}

void LibraryTrashModel::clearScreen() {
  // The question stays up after the wall is cleared, and canConfirm() then lets the move through
  // to a second try.
  if (!sheet() || !sheet()->onAir || !core_.ask<pb::ClearAllRequest>()) return;
  sheet.update([](auto& question) { question->onAir = false; });
}

void LibraryTrashModel::deletePermanently(const TrashTarget& target, const QString& name) {
  core_.ask(requestFor<pb::DeletePermanentlyRequest>(target), refused(name, "wasn't deleted."));
}

void LibraryTrashModel::emptyTrash() {
  if (core_.ask<pb::EmptyTrashRequest>({}, refused("Trash", "wasn't emptied.")))
    toast_.show({.name = "Trash", .action = "emptied"});
}

std::optional<pb::DocumentRef> LibraryTrashModel::duplicate(const pb::DocumentRef& document,
                                                            const QString& name) {
  pb::DuplicateDocumentRequest request;
  *request.mutable_document() = document;
  const auto copy = core_.ask(request, refused(name, "wasn't duplicated."));
  if (!copy || documentId(copy->document()) == 0) return std::nullopt;
  return copy->document();
}

}  // namespace qlm
