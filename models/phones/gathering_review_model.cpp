/*
 * Turns the gathering changes the core reports into list rows and into one open review, and sends
 * the operator's choice back. `refreshChanges` fills `changes`, `beginReview` copies one entry of
 * it into `review`, `setChecked` edits that copy, and `apply`, `keepMine`, `removePlaylist` and
 * `keepIt` all end in `answer`. The review is a snapshot: a later refresh of `changes` does not
 * alter it, and its version goes back with the answer. `isGone` splits the answers in two: the
 * first two serve a changed gathering, the last two a removed one. Going live closes the review.
 */
#include "models/phones/gathering_review_model.h"

#include "core/qlm-proto/canonical.h"
#include "models/phones/church_sync_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// A change where the operator's own edit was kept becomes a row for information only: it has a
// detail and cannot be checked. The others start checked, so applying at once takes them all.
GatheringReviewRow rowOf(const pb::GatheringChange& change) {
  const QString title = qs(change.title());
  const bool order = change.kind() == pb::GatheringChange::KIND_REORDERED;
  if (change.kept_yours()) {
    const bool removed = change.kind() == pb::GatheringChange::KIND_REMOVED;
    return {.id = qs(change.source()),
            .text = order ? QString(GatheringReviewModel::newOrderText) : title,
            .detail = QString(removed ? GatheringReviewModel::removedKeptYours
                                      : GatheringReviewModel::changedKeptYours),
            .isOrder = order};
  }
  QString text;
  switch (change.kind()) {
    case pb::GatheringChange::KIND_ADDED: text = "Added: " + title; break;
    case pb::GatheringChange::KIND_REMOVED: text = "Removed: " + title; break;
    case pb::GatheringChange::KIND_REORDERED: text = GatheringReviewModel::newOrderText; break;
    // Kinds without a case of their own, including ones added to the enum later, read as a plain
    // change.
    default: text = "Changed: " + title; break;
  }
  return {.id = qs(change.source()), .text = text, .isCheckable = true, .isChecked = true, .isOrder = order};
}

}  // namespace

GatheringReviewModel::GatheringReviewModel(CoreClient& core, ChurchSyncModel& sync)
    : core_(core), sync_(sync) {
  // `answer` also tests `isLive`, so nothing is sent even if a review were still open.
  sync_.isLive.observe(this, [this](bool live) {
    if (live) closeReview();
  });
}

void GatheringReviewModel::refreshChanges() {
  auto response = core_.callFoldingRefusal(pb::envelope(pb::GetGatheringChangesRequest{}));
  // A refusal or an answer of another kind keeps the last list rather than emptying it.
  if (!response || !response->has_get_gathering_changes()) return;
  std::vector<pb::GatheringChanges> listed(response->get_gathering_changes().gatherings().begin(),
                                           response->get_gathering_changes().gatherings().end());
  const bool same = std::ranges::equal(
      listed, changes(), [](const auto& a, const auto& b) { return qlm_proto::same_message(a, b); });
  if (!same) changes = std::move(listed);
}

std::vector<GatheringChangesRow> GatheringReviewModel::changeRows() const {
  std::vector<GatheringChangesRow> rows;
  for (const auto& gathering : changes()) {
    // A gone gathering gets its row before the count is looked at, since it matters even with no
    // changes listed. Others with none are skipped.
    if (gathering.gone()) {
      rows.push_back({.id = qs(gathering.gathering()),
                      .title = qs(gathering.name()) + " is gone from the phone",
                      .isGone = true});
      continue;
    }
    if (gathering.changes_size() == 0) continue;
    const int count = gathering.changes_size();
    rows.push_back({.id = qs(gathering.gathering()),
                    .title = qs(gathering.name()),
                    .subtitle = "Updated on the phone: " +
                                (count == 1 ? QString("1 change") : QString::number(count) + " changes")});
  }
  return rows;
}

bool GatheringReviewModel::canReview() const { return !sync_.isLive(); }

std::optional<QString> GatheringReviewModel::reviewHelp() const {
  return sync_.isLive() ? std::optional<QString>(reviewLiveReason) : std::nullopt;
}

void GatheringReviewModel::beginReview(const QString& id) {
  if (sync_.isLive()) return;
  const auto found =
      std::ranges::find_if(changes(), [&](const auto& gathering) { return qs(gathering.gathering()) == id; });
  // The id may come from a row drawn before the last refresh, so a gathering that has since left
  // the list opens nothing.
  if (found == changes().end()) return;
  GatheringReview opened{
      .gathering = id, .name = qs(found->name()), .isGone = found->gone(), .version = qs(found->version())};
  if (!found->gone()) {
    for (const auto& change : found->changes()) opened.rows.push_back(rowOf(change));
  }
  review = std::move(opened);
}

void GatheringReviewModel::setChecked(bool on, const QString& id) {
  if (!review()) return;
  GatheringReview changed = *review();
  const auto row = std::ranges::find(changed.rows, id, &GatheringReviewRow::id);
  // Kept rows stay unchecked even if a caller asks, which is what keeps them out of `apply`.
  if (row == changed.rows.end() || !row->isCheckable) return;
  row->isChecked = on;
  review = std::move(changed);
}

void GatheringReviewModel::apply() {
  if (!review() || review()->isGone) return;
  pb::ApplyGatheringChangesRequest request;
  for (const auto& row : review()->rows) {
    if (!row.isCheckable || !row.isChecked) continue;
    // The order is accepted by a flag of its own, not by the row's id. With two titles and the
    // order checked, the request holds two ids and `accept_order`.
    if (row.isOrder) {
      request.set_accept_order(true);
    } else {
      request.add_accept(utf8(row.id));
    }
  }
  answer(std::move(request));
}

void GatheringReviewModel::keepMine() {
  // An empty request accepts nothing; `answer` adds which gathering and version it is about.
  if (review() && !review()->isGone) answer({});
}

void GatheringReviewModel::removePlaylist() {
  if (!review() || !review()->isGone) return;
  pb::ApplyGatheringChangesRequest request;
  request.set_remove(true);
  answer(std::move(request));
}

void GatheringReviewModel::keepIt() {
  if (review() && review()->isGone) answer({});
}

void GatheringReviewModel::closeReview() {
  if (review()) review = std::nullopt;
}

void GatheringReviewModel::answer(pb::ApplyGatheringChangesRequest request) {
  if (sync_.isLive() || !review()) return;
  request.set_gathering(utf8(review()->gathering));
  request.set_version(utf8(review()->version));
  auto response = core_.callFoldingRefusal(pb::envelope(std::move(request)));
  // On a refusal the review stays open with its checks as they were and shows the message, so the
  // operator can try again or close it.
  if (!response) {
    if (review()) {
      GatheringReview refused = *review();
      refused.error = response.error().message;
      review = std::move(refused);
    }
    return;
  }
  // Closed before the refreshes, which then read what the core holds after the answer.
  review = std::nullopt;
  sync_.refreshSync();
  refreshChanges();
}

}  // namespace qlm
