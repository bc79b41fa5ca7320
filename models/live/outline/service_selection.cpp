/*
 * Keeps the selection on the same items while the playlist changes under it. Callers announce an
 * add, move or rewrite beforehand; followResolution() then carries the held rows into the new
 * list, by key or, during a rewrite, by number. `anchor_` remembers where a dropped selection was,
 * so that insertions still have a place, and it is followed in the same way.
 */
#include "models/live/outline/service_selection.h"

#include <utility>

#include "platform/strings.h"

namespace qlm {
namespace {

RowSet rowsOf(const AddLanding& landing) {
  RowSet rows;
  for (int offset = 0; offset < landing.count; ++offset) rows.insert(landing.first + offset);
  return rows;
}

}  // namespace

ServiceSelection::HeldRows ServiceSelection::HeldRows::followedInto(const RowKeys& list) const {
  // A rewritten row may come back with a new key, so during a write the rows are followed by
  // number; otherwise their keys find them wherever they have moved.
  HeldRows followed{.rows = write ? list.within(rows) : list.rowsMatching(keys)};
  followed.keys = list.of(followed.rows);
  // A resolution made before the write still shows the old key; the next one is awaited.
  if (write && list.at(write->row) == write->keyBefore) followed.write = write;
  return followed;
}

void ServiceSelection::HeldRows::moveTo(const RowSet& newRows, const RowKeys& list) {
  // Setting the same rows again changes nothing, so a pending write survives; other rows drop it.
  if (newRows != rows) *this = {newRows, list.of(newRows)};
}

ServiceSelection::ServiceSelection(const OpenPlaylist& playlist, ToastModel& toast)
    : playlist_(playlist), toast_(toast) {
  playlist.resolved.connect(this, [this](bool isSamePlaylist) { followResolution(isSamePlaylist); });
}

void ServiceSelection::hold(HeldRows selection) {
  selection_ = std::move(selection);
  // A real selection replaces the anchor; an empty one leaves it standing, which unring() relies
  // on.
  if (!selection_.rows.empty()) anchor_ = {};
  selectedRows = selection_.rows;
}

void ServiceSelection::select(RowSet rows) {
  HeldRows selection = selection_;
  selection.moveTo(playlist_.keys().within(std::move(rows)), playlist_.keys());
  hold(std::move(selection));
}

void ServiceSelection::unring() {
  if (selection_.rows.empty()) return;
  anchor_ = selection_;
  hold({});
}

ServiceDropPosition ServiceSelection::insertionAfterSelection() const {
  const RowSet& rows = selectedRows->empty() ? anchor_.rows : selectedRows();
  // Uses the last selected row, else the anchor's last, else the end of the list.
  return ServiceDropPosition::on(rows.empty() ? playlist_.rowCount() : *rows.rbegin());
}

void ServiceSelection::expectAdded(AddLanding landing, bool announce) {
  // The present selection is kept to tell later whether the operator has chosen something else. A
  // newer add replaces one still pending.
  pendingAdd_ = PendingAdd{playlist_.playlistId(), landing, announce, selection_.rows};
}

void ServiceSelection::expectAdded(int row, int rowCount, std::uint64_t playlist) {
  if (playlist == playlist_.playlistId()) expectAdded({row, 1, rowCount}, /*announce=*/true);
}

void ServiceSelection::expectMoved(int row, int newRow) {
  // A second step can come before the first has shown; the selection then knows the item better.
  const bool isSelected = selection_.rows == RowSet{row};
  // The new number shows at once, while the item's old key lets the next resolution find where it
  // really is.
  hold({{newRow}, isSelected ? selection_.keys : playlist_.keys().of({row})});
}

void ServiceSelection::expectRewritten(int row) {
  // Must run while the list still shows the old key, as that key is how a resolution made before
  // the write is recognised.
  const auto key = playlist_.keys().at(row);
  if (key && selection_.rows.contains(row)) selection_.write = RowWrite{row, *key};
}

void ServiceSelection::followResolution(bool isSamePlaylist) {
  const RowKeys& list = playlist_.keys();
  // Read before the anchor is followed, which may leave it empty.
  const bool hadAnchor = !anchor_.rows.empty();
  HeldRows selection = isSamePlaylist ? selection_.followedInto(list) : HeldRows{};
  anchor_ = isSamePlaylist ? anchor_.followedInto(list) : HeldRows{};

  const auto add = takeLandedAdd();
  // The new rows take over unless the operator has selected something else meanwhile.
  if (add && add->selection == selection_.rows) {
    // If the operator had let go of the selection, the new rows become the anchor and nothing is
    // selected.
    HeldRows& taker = hadAnchor && selection.rows.empty() ? anchor_ : selection;
    taker.moveTo(rowsOf(add->landing), list);
  }
  hold(std::move(selection));
  if (add) announceLanding(*add);
}

std::optional<ServiceSelection::PendingAdd> ServiceSelection::takeLandedAdd() {
  if (!pendingAdd_ || pendingAdd_->playlist != playlist_.playlistId()) return std::nullopt;
  const AddLanding& landing = pendingAdd_->landing;
  // The add stays pending until the list has the expected length. Two items added to five wait for
  // a list of 7, and a resolution with 5 rows is passed over.
  if (landing.rowCount != playlist_.rowCount() || !playlist_.item(landing.first)) return std::nullopt;
  // Taken out as it is returned, so an add lands only once.
  return std::exchange(pendingAdd_, std::nullopt);
}

void ServiceSelection::announceLanding(const PendingAdd& add) {
  const AddLanding& landing = add.landing;
  if (add.announce) {
    toast_.showAdded(landing.count == 1 ? playlist_.item(landing.first)->displayTitle()
                                        : counted(landing.count, "item"));
  }
  // The serial grows with each landing, so two adds at the same row still differ.
  lastAdded = AddedRows{landing.first, landing.count, lastAdded() ? lastAdded()->serial + 1 : 1};
}

}  // namespace qlm
