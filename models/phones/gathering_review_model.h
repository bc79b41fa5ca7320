// The review of what planners changed on their phones in a service that became a playlist: the
// gatherings with changes, one review open at a time in which the operator picks what to take, and
// the answer sent back to the core, which edits the playlist. Changes the operator made here are
// kept and cannot be picked. Nothing is reviewed or answered while a playlist is live. A
// collaborator of the church sync half, on the same client. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

class ChurchSyncModel;

struct GatheringChangesRow {
  QString id;
  QString title;
  std::optional<QString> subtitle;
  bool isGone = false;
  bool operator==(const GatheringChangesRow&) const = default;
};

struct GatheringReviewRow {
  QString id;
  QString text;
  std::optional<QString> detail;
  bool isCheckable = false;
  bool isChecked = false;
  bool isOrder = false;
  bool operator==(const GatheringReviewRow&) const = default;
};

struct GatheringReview {
  QString gathering;
  QString name;
  bool isGone = false;
  std::vector<GatheringReviewRow> rows;
  QString version;
  std::optional<QString> error;
  bool operator==(const GatheringReview&) const = default;
};

class GatheringReviewModel : public QObject {
 public:
  static constexpr auto reviewTitle = "Review";
  static constexpr auto reviewNote = "Pick what to take from the phone. Your own edits stay.";
  static constexpr auto goneNote = "It was removed on the phone. Its playlist stays until you remove it.";
  static constexpr auto applyTitle = "Apply";
  static constexpr auto keepMineTitle = "Keep mine";
  static constexpr auto removePlaylistTitle = "Remove playlist";
  static constexpr auto keepItTitle = "Keep it";
  static constexpr auto newOrderText = "New order";
  static constexpr auto changedKeptYours = "Changed on the phone, kept yours";
  static constexpr auto removedKeptYours = "Removed on the phone, kept yours";
  static constexpr auto reviewLiveReason = "Not available while a playlist is live. Go dark first.";
  static constexpr auto cancelTitle = "Cancel";

  // `sync` gives whether a playlist is live and is refreshed after an answer.
  GatheringReviewModel(CoreClient& core, ChurchSyncModel& sync);

  Published<std::vector<pb::GatheringChanges>> changes;
  Published<std::optional<GatheringReview>> review;

  void refreshChanges();
  [[nodiscard]] std::vector<GatheringChangesRow> changeRows() const;
  [[nodiscard]] bool canReview() const;
  [[nodiscard]] std::optional<QString> reviewHelp() const;
  void beginReview(const QString& gathering);
  void setChecked(bool on, const QString& row);
  void apply();
  void keepMine();
  void removePlaylist();
  void keepIt();
  void closeReview();

 private:
  void answer(pb::ApplyGatheringChangesRequest request);

  CoreClient& core_;
  ChurchSyncModel& sync_;
};

}  // namespace qlm
