// Moving items within a stored playlist's tree of groups. These work on the wire form, so that an
// item this build cannot convert is still carried along. Pure; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

using WireItems = google::protobuf::RepeatedPtrField<pb::PlaylistItem>;

// Indexes from the top level down through the enclosing groups.
using ItemPath = std::vector<std::uint32_t>;

// Puts every level in the order that the request gives. Refuses an ordering that is not a
// permutation of each level, and then leaves the items in no particular state.
void reorder(WireItems& items, const pb::ReorderItemsRequest& request);

// Replaces the placeholder at `position`, which counts the items of the whole playlist but not its
// groups. False when there are too few items; refuses when the item there is no placeholder.
bool place(WireItems& items, std::uint32_t position, const pb::PlaylistItem& replacement);

struct RemovedItem {
  // Where it stood before anything was taken out.
  ItemPath place;
  pb::PlaylistItem item;
};

// Takes out every item that matches. A group stays even when that leaves it empty.
std::vector<RemovedItem> take_out_naming(WireItems& items,
                                         const std::function<bool(const pb::PlaylistItem&)>& names_target);

// Undoes `take_out_naming`. If the playlist has changed since, each item lands at its old index in
// the deepest of its levels that is left, or at the end of a shorter one.
void put_back(WireItems& items, const std::vector<RemovedItem>& removed);

// The field path of the first header, such as "items[1].group.items[0]".
std::optional<std::string> first_wire_header(const WireItems& items, const std::string& prefix = {});

}  // namespace qlm_ffi
