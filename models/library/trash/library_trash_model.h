// The library's trash: its list, the questions before a move or a deletion, and the toasts after
// them. It also duplicates documents. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <functional>

#include "models/library/trash/trash_values.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;
class ToastModel;
struct CommandRefusal;

class LibraryTrashModel final : public QObject {
 public:
  struct PlaylistInfo {
    QString name;
    std::optional<QString> date;
  };

  static inline const QString popoverSubtitle = "Restore puts an item back in the library.";
  static inline const QString emptyTitle = "Trash is empty";
  static inline const QString emptyTrashTitle = "Empty Trash…";
  static inline const QString restoreTitle = "Restore";
  static inline const QString deletePermanentlyTitle = "Delete Permanently";
  static inline const QString clearScreenTitle = "Clear screen";
  static inline const QString cancelTitle = "Cancel";

  LibraryTrashModel(CoreClient& core, ToastModel& toast) : core_(core), toast_(toast) {}

  Published<std::vector<TrashItem>> items;
  Published<std::optional<TrashSheet>> sheet;
  Published<bool> isPopoverOpen;

  std::function<void(const TrashTarget&)> onTrashed;
  // After an undone move, and from the toast that follows a restore.
  std::function<void(const TrashTarget&)> onOpen;
  std::function<std::optional<PlaylistInfo>(std::uint64_t playlist)> playlistInfo;
  // Zero when none is.
  std::function<std::uint64_t()> onAirPlaylist;

  void start();
  void stop() { subscription_.disconnect(); }
  void refresh();
  // "Trash", "Trash 3"
  [[nodiscard]] QString buttonTitle() const;
  void togglePopover();

  // Asks first when the item is in a playlist or on air.
  void moveToTrash(const TrashTarget& target, const QString& name) { trash(target, name, false); }
  // Only while the toast of that move still shows. Answers whether it did.
  bool undoLastTrash();
  void restore(const TrashItem& item);
  void askDeletePermanently(const TrashItem& item);
  void askEmptyTrash();

  void confirmSheet();
  // With `reopen`, a question that came from the popover gives way to it again.
  void cancelSheet(bool reopen);
  // Clears the wall, so that an item that was on air can be moved.
  void clearScreen();

  // Answers the copy.
  std::optional<pb::DocumentRef> duplicate(const pb::DocumentRef& document, const QString& name);

 private:
  void trash(const TrashTarget& target, const QString& name, bool fromPlaylists);
  void announceMove(const TrashTarget& target, const QString& name);
  [[nodiscard]] TrashSheetPlaylist describePlaylist(std::uint64_t playlist) const;
  bool putBack(const TrashTarget& target, const QString& name, bool intoPlaylists);
  void open(const TrashTarget& target) const;
  void ask(TrashSheet question);
  void deletePermanently(const TrashTarget& target, const QString& name);
  void emptyTrash();
  [[nodiscard]] std::function<void(const CommandRefusal&)> refused(const QString& name, const QString& action);

  CoreClient& core_;
  ToastModel& toast_;
  Connection subscription_;
  // The serial of the toast that announced the last move.
  std::optional<int> moveToast_;
};

}  // namespace qlm
