// The selected rows of the service list, kept on the same items while the playlist changes, and the
// landing of added rows. Part of LiveModel; main thread only.
//
// An edit shows only with the playlist's next resolution, so whoever writes one says here what to
// expect of that resolution.
#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "models/chrome/toast_model.h"
#include "models/live/open_playlist.h"

namespace qlm {

struct AddedRows {
  int first = 0;
  int count = 0;
  // Tells two landings on the same rows apart.
  int serial = 0;

  bool operator==(const AddedRows&) const = default;
};

// Where an add will stand, in a list that will then have `rowCount` rows.
struct AddLanding {
  int first = 0;
  int count = 0;
  int rowCount = 0;
};

// A written change that will give a row another identity. It has shown once the key is gone from it.
struct RowWrite {
  int row = 0;
  RowKey keyBefore;
};

class ServiceSelection : public QObject {
 public:
  ServiceSelection(const OpenPlaylist& playlist, ToastModel& toast);

  // Change it with `select`.
  Published<RowSet> selectedRows;
  // The list scrolls to these rows and tints them whenever this changes.
  Published<std::optional<AddedRows>> lastAdded;

  // Rows outside the list are dropped.
  void select(RowSet rows);
  // Hides the selection but keeps it as the place after which adds land.
  void unring();
  // Forgets that place, so that adds land at the end.
  void ringLandingAdd() { anchor_ = {}; }
  [[nodiscard]] ServiceDropPosition insertionAfterSelection() const;

  void expectAdded(AddLanding landing, bool announce);
  // For a model that added one item by a request of its own.
  void expectAdded(int row, int rowCount, std::uint64_t playlist);
  // Selects the item now at `row`, which has been moved to `newRow`.
  void expectMoved(int row, int newRow);
  // Keeps a selected row selected through a change of its identity.
  void expectRewritten(int row);
  // Set while a selected row waits for such a change.
  [[nodiscard]] const std::optional<RowWrite>& pendingWrite() const { return selection_.write; }

 private:
  // Rows that are followed by their keys, or held by number while a write is pending.
  struct HeldRows {
    RowSet rows;
    std::vector<RowKey> keys;
    std::optional<RowWrite> write;

    [[nodiscard]] HeldRows followedInto(const RowKeys& list) const;
    void moveTo(const RowSet& newRows, const RowKeys& list);
  };
  struct PendingAdd {
    std::uint64_t playlist = 0;
    AddLanding landing;
    bool announce = false;
    RowSet selection;
  };

  void followResolution(bool isSamePlaylist);
  [[nodiscard]] std::optional<PendingAdd> takeLandedAdd();
  void announceLanding(const PendingAdd& add);
  void hold(HeldRows selection);

  const OpenPlaylist& playlist_;
  ToastModel& toast_;
  HeldRows selection_;
  // Empty whenever something is selected.
  HeldRows anchor_;
  std::optional<PendingAdd> pendingAdd_;
};

}  // namespace qlm
