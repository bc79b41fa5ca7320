/*
 * Finds what a new pull changed in each gathering that was already made into a playlist, and
 * writes the changes the operator accepts back to that playlist. The listing side reads the
 * record, the pulled gatherings and the current playlist, then compares the three without altering
 * anything. The applying side runs the same comparison again on fresh reads, edits a working list
 * of items tagged with their source ids, sends the whole playlist and stores the record last. Both
 * sides rest on matching playlist items to the record by content, so an item edited here stops
 * matching and counts as the operator's own.
 */
#include "core/qlm-ffi/sync/gathering_review.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/qlm-ffi/sync/landing.h"
#include "core/qlm-ffi/sync/library_port.h"
#include "core/qlm-proto/canonical.h"

namespace qlm_ffi::gathering_review {

namespace {

using qlm_sync::memory::Landed;
using qlm_sync::memory::LandedGathering;
using qlm_sync::memory::LandedItem;
using qlm_sync::wire::Gathering;

// Six hours as 21600 seconds, measured back from the time of the last pull. With checked_at at
// 100000, a missing gathering that starts at 78401 is still reported and one at 78400 is not.
constexpr std::int64_t gone_window = 6 * 60 * 60;

// A playlist item with the id of the pulled item it was made from. The owner is empty for an item
// the operator added or edited, and the pair moves as one through inserts and reordering.
struct Owned {
  pb::PlaylistItem item;
  std::optional<std::string> owner;
};

std::string failure_text(const sync::Refused& refused) {
  if (refused.status == pb::Response::QLM_ERR_NOT_FOUND) return "It isn't in the library any more.";
  if (refused.status == pb::Response::QLM_ERR_BUSY) {
    return "That playlist has changes that aren't saved yet. Save it, then apply.";
  }
  return refused.text;
}

// The playlist, nothing when the library no longer has it, or why it could not be read.
std::expected<std::optional<pb::Playlist>, std::string> playlist(LiveDispatcher& dispatcher,
                                                                 std::uint64_t id) {
  pb::Request request;
  request.mutable_get_playlist()->set_playlist(id);
  auto answer = sync::call(dispatcher, std::move(request));
  if (!answer) {
    if (answer.error().status == pb::Response::QLM_ERR_NOT_FOUND) return std::optional<pb::Playlist>{};
    return std::unexpected(failure_text(answer.error()));
  }
  if (!answer->has_get_playlist() || !answer->get_playlist().has_playlist()) {
    return std::unexpected(std::string(unreadable_library));
  }
  return std::optional(answer->get_playlist().playlist());
}

std::vector<pb::PlaylistItem> items_of(const pb::Playlist& playlist) {
  return {playlist.items().begin(), playlist.items().end()};
}

// A removed item is no longer in the pull, so its title has to come from what was recorded as
// made. Only placeholders and groups carry words of their own; other kinds fall back to the
// general phrase.
std::string removed_title(const LandedItem& landed) {
  const auto made = landing::made_decoding(landed.made);
  if (made && made->has_placeholder()) return made->placeholder().hint();
  if (made && made->has_group()) return made->group().name();
  return "An item";
}

// The result points into pulled, so the caller must keep that object alive while using it.
const Gathering* find_pulled(const qlm_sync::memory::PulledGatherings& pulled, std::string_view id) {
  const auto found = std::ranges::find(pulled.gatherings, id, &Gathering::id);
  return found == pulled.gatherings.end() ? nullptr : &*found;
}

// Picks the place for a newly added item from its neighbours in the pull, since operator items
// make playlist and pull positions differ. With A, B, C pulled and the playlist holding A, an
// operator's item, C, adding B finds A at 0, steps over the operator's item and returns 2, just
// before C.
std::size_t insertion_point(const std::vector<Owned>& owned, const Gathering& pulled, std::size_t index) {
  const auto owned_by = [&](std::string_view source) {
    return std::ranges::find_if(owned, [&](const Owned& entry) { return entry.owner == source; });
  };
  // The test comes before the decrement, so the body sees index - 1 down to 0 and is not entered
  // at all for index 0.
  for (std::size_t before = index; before-- > 0;) {
    auto found = owned_by(pulled.items[before].id);
    if (found == owned.end()) continue;
    // Items without an owner stay attached to the landed item they follow, so the new one goes
    // after them.
    auto at = found + 1;
    while (at != owned.end() && !at->owner) ++at;
    return static_cast<std::size_t>(at - owned.begin());
  }
  // No earlier neighbour is left in the playlist, so the item goes directly in front of the
  // nearest later one.
  for (std::size_t after = index + 1; after < pulled.items.size(); ++after) {
    auto found = owned_by(pulled.items[after].id);
    if (found != owned.end()) return static_cast<std::size_t>(found - owned.begin());
  }
  return owned.size();
}

// Sorts into pull order only the items whose source is in the pull, and only among the slots they
// already hold. Owned B, x, A with A, B pulled has slots 0 and 2 to fill and becomes A, x, B; the
// operator's x keeps its index.
void reorder(std::vector<Owned>& owned, const Gathering& pulled) {
  std::map<std::string, std::size_t> order;
  for (std::size_t i = 0; i < pulled.items.size(); ++i) order.emplace(pulled.items[i].id, i);
  std::vector<std::size_t> positions;
  std::vector<Owned> moving;
  for (std::size_t i = 0; i < owned.size(); ++i) {
    if (owned[i].owner && order.contains(*owned[i].owner)) {
      positions.push_back(i);
      moving.push_back(owned[i]);
    }
  }
  // Each owner in moving passed the contains test above, so these subscripts find existing keys
  // and add none.
  std::ranges::stable_sort(moving,
                           [&](const Owned& a, const Owned& b) { return order[*a.owner] < order[*b.owner]; });
  for (std::size_t k = 0; k < positions.size(); ++k) owned[positions[k]] = std::move(moving[k]);
}

// The prefix tells the operator what had already happened when the record failed to save, which
// differs between callers.
std::expected<void, std::string> store(const qlm_sync::memory::Memory& memory, const Landed& landed,
                                       std::string_view prefix) {
  if (auto written = memory.set_landed(landed); !written)
    return std::unexpected(fmt::format("{}{}", prefix, written.error()));
  return {};
}

// Handles a gathering the pull no longer holds. The id must be in landed, because at throws
// otherwise; apply has looked it up first. A failed delete returns before the flag is set, so the
// question stays open.
std::expected<pb::ApplyGatheringChangesResponse, std::string> answer_gone(
    LiveDispatcher& dispatcher, const qlm_sync::memory::Memory& memory, Landed landed, const std::string& id,
    bool remove) {
  auto& gathering = landed.gatherings.at(id);
  if (remove) {
    pb::Request request;
    request.mutable_delete_playlist()->set_playlist(gathering.playlist);
    if (auto deleted = sync::call(dispatcher, std::move(request)); !deleted)
      return std::unexpected(failure_text(deleted.error()));
  }
  // With this set, changes stops offering the gathering, whether the playlist was deleted or kept.
  gathering.gone_answered = true;
  if (auto stored = store(memory, landed, "The answer was not recorded: "); !stored)
    return std::unexpected(stored.error());
  pb::ApplyGatheringChangesResponse response;
  response.set_let_go(remove ? 0 : 1);
  response.set_removed(remove);
  return response;
}

}  // namespace

// Gives each playlist item the source id of the landed entry whose recorded item equals it as a
// message. An edited item equals none and gets no owner. An entry can be claimed once, so two
// identical items need two entries.
std::vector<std::optional<std::string>> owners(const std::vector<LandedItem>& landed,
                                               const std::vector<pb::PlaylistItem>& items) {
  std::vector<std::optional<pb::PlaylistItem>> decoded;
  decoded.reserve(landed.size());
  for (const auto& entry : landed) decoded.push_back(landing::made_decoding(entry.made));
  std::vector<bool> claimed(landed.size(), false);
  std::vector<std::optional<std::string>> out;
  std::size_t start = 0;
  for (const auto& item : items) {
    std::optional<std::string> owner;
    // The search starts just after the last match and wraps round, which keeps repeated items
    // paired in sequence. For landed s1 = X, s2 = Y, s3 = X and items Y, X, X, the owners are s2,
    // s3, s1. With nothing landed the body does not run, so the remainder below never divides by
    // zero.
    for (std::size_t step = 0; step < landed.size() && !owner; ++step) {
      const std::size_t k = (start + step) % landed.size();
      if (claimed[k] || !decoded[k] || !qlm_proto::same_message(*decoded[k], item)) continue;
      claimed[k] = true;
      owner = landed[k].source;
      start = k + 1;
    }
    out.push_back(std::move(owner));
  }
  return out;
}

// Additions and changes come out in pull order, then removals in record order, then at most one
// reorder. apply carries them out in this sequence. The result is empty when digests, ids and
// order all agree with the record.
std::vector<Change> diff(const std::vector<LandedItem>& landed, const Gathering& pulled,
                         const std::vector<pb::PlaylistItem>& items) {
  const auto owned = owners(landed, items);
  const std::set<std::string> owning = [&] {
    std::set<std::string> out;
    for (const auto& owner : owned) {
      if (owner) out.insert(*owner);
    }
    return out;
  }();
  std::map<std::string, const LandedItem*> by_source;
  for (const auto& entry : landed) by_source.emplace(entry.source, &entry);
  // True when no playlist item still matches the entry, because it was edited or removed here. An
  // empty made means the source has no item in the playlist, which is what apply records for a
  // declined addition.
  const auto kept_yours = [&](const LandedItem& entry) {
    return entry.made.empty() || !owning.contains(entry.source);
  };
  std::vector<Change> out;
  std::set<std::string> pulled_ids;
  for (const auto& item : pulled.items) {
    pulled_ids.insert(item.id);
    const auto found = by_source.find(item.id);
    if (found == by_source.end()) {
      out.push_back({.source = item.id, .title = item.title, .kept_yours = false, .kind = ChangeKind::Added});
    } else if (landing::pulled_digest(item) != found->second->pulled) {
      out.push_back({.source = item.id,
                     .title = item.title,
                     .kept_yours = kept_yours(*found->second),
                     .kind = ChangeKind::Changed});
    }
  }
  // Both lists hold only ids present on both sides, so adding or removing alone is not a reorder.
  // Record A, B, C against pull A, D, C gives A, C twice; against pull C, A it gives A, C and C,
  // A, which is one.
  std::vector<std::string> a;
  for (const auto& entry : landed) {
    if (!pulled_ids.contains(entry.source)) {
      out.push_back({.source = entry.source,
                     .title = removed_title(entry),
                     .kept_yours = kept_yours(entry),
                     .kind = ChangeKind::Removed});
    } else {
      a.push_back(entry.source);
    }
  }
  std::vector<std::string> b;
  for (const auto& item : pulled.items) {
    if (by_source.contains(item.id)) b.push_back(item.id);
  }
  if (a != b)
    out.push_back({.source = {}, .title = pulled.name, .kept_yours = false, .kind = ChangeKind::Reordered});
  return out;
}

bool playlist_gone(LiveDispatcher& dispatcher, std::uint64_t id) {
  const auto read = playlist(dispatcher, id);
  return read && !*read;
}

// An unreadable record is an error, while having no pull yet gives an empty list. A gathering
// appears only if there is something for the operator to answer.
std::expected<std::vector<GatheringChanges>, std::string> changes(LiveDispatcher& dispatcher,
                                                                  const qlm_sync::memory::Memory& memory) {
  const auto landed = memory.landed();
  if (!landed) return std::unexpected(std::string(unreadable_landed));
  const auto pulled = memory.gatherings();
  if (!pulled) return std::vector<GatheringChanges>{};
  std::vector<GatheringChanges> out;
  for (const auto& [id, gathering] : landed->gatherings) {
    if (const Gathering* now = find_pulled(*pulled, id)) {
      const auto read = playlist(dispatcher, gathering.playlist);
      // A playlist that is deleted or can't be read is passed over, so one bad read doesn't hide
      // the other gatherings.
      if (!read || !*read) continue;
      auto found = diff(gathering.items, *now, items_of(**read));
      if (found.empty()) continue;
      out.push_back({.gathering = id,
                     .name = now->name,
                     .playlist = gathering.playlist,
                     .gone = false,
                     .changes = std::move(found),
                     .version = pulled->version});
    } else if (!gathering.gone_answered && gathering.starts_at != 0 &&
               gathering.starts_at > pulled->checked_at - gone_window) {
      // Reached for a gathering missing from the pull that is unanswered, has a start time and
      // falls inside gone_window. With its playlist already deleted there is nothing left to ask.
      const auto read = playlist(dispatcher, gathering.playlist);
      if (!read || !*read) continue;
      out.push_back({.gathering = id,
                     .name = gathering.name,
                     .playlist = gathering.playlist,
                     .gone = true,
                     .changes = {},
                     .version = pulled->version});
    }
  }
  return out;
}

// All refusals come before the first write. Accepting nothing is a valid answer too: the playlist
// stays as it is, but the record moves on to this pull.
std::expected<pb::ApplyGatheringChangesResponse, std::string> apply(
    LiveDispatcher& dispatcher, const qlm_sync::memory::Memory& memory,
    const pb::ApplyGatheringChangesRequest& answer) {
  auto landed = memory.landed();
  if (!landed) return std::unexpected(std::string(unreadable_landed));
  const auto found = landed->gatherings.find(answer.gathering());
  if (found == landed->gatherings.end()) return std::unexpected(std::string(not_from_phone));
  // A reference into landed, so edits made through it are what store later writes.
  LandedGathering& record = found->second;

  pb::Request live;
  live.mutable_get_live_state();
  auto state = sync::call(dispatcher, std::move(live));
  if (!state) return std::unexpected(failure_text(state.error()));
  if (!state->has_get_live_state()) return std::unexpected(std::string(unreadable_library));
  // Tested ahead of both the gone branch and the edit, so a playlist in use on either output is
  // neither deleted nor rewritten.
  if (state->get_live_state().live_playlist() == record.playlist ||
      state->get_live_state().announcement_playlist() == record.playlist) {
    return std::unexpected(std::string(playlist_live));
  }
  const auto pulled = memory.gatherings();
  // The answer refers to the changes of one particular pull. After another pull the same source
  // ids could stand for different edits, so the operator must look again.
  if (!pulled || pulled->version != answer.version()) return std::unexpected(std::string(changed_again));
  const Gathering* now = find_pulled(*pulled, answer.gathering());
  if (now == nullptr)
    return answer_gone(dispatcher, memory, std::move(*landed), answer.gathering(), answer.remove());

  auto read = playlist(dispatcher, record.playlist);
  if (!read) return std::unexpected(read.error());
  // With the playlist deleted there is nothing to edit. The record takes the digests of this pull
  // with empty made values, and the response reports no changes.
  if (!*read) {
    record.items.clear();
    for (const auto& item : now->items)
      record.items.push_back({.source = item.id, .pulled = landing::pulled_digest(item), .made = {}});
    if (auto stored = store(memory, *landed, "The answer was not recorded: "); !stored)
      return std::unexpected(stored.error());
    return pb::ApplyGatheringChangesResponse{};
  }
  pb::Playlist current = std::move(**read);
  const auto items = items_of(current);
  // Worked out again from the playlist as it stands now. An item edited here since the list was
  // shown becomes kept_yours, and accepting it has no effect.
  const auto found_changes = diff(record.items, *now, items);
  const std::set<std::string> accepted(answer.accept().begin(), answer.accept().end());
  const auto taken = [&](const Change& change) {
    if (change.kept_yours) return false;
    return change.kind == ChangeKind::Reordered ? answer.accept_order() : accepted.contains(change.source);
  };
  const auto made_count = static_cast<std::uint64_t>(std::ranges::count_if(found_changes, taken));

  std::vector<Owned> owned;
  // The same inputs as inside diff, so these owners agree with the kept_yours marks.
  const auto owner_of = owners(record.items, items);
  for (std::size_t i = 0; i < items.size(); ++i) owned.push_back({.item = items[i], .owner = owner_of[i]});
  landing::DispatcherLibrary library(dispatcher);
  std::map<std::string, pb::PlaylistItem> made;
  // Call only with a source taken from an Added or Changed entry; those ids come from now->items,
  // so the search succeeds.
  const auto pulled_item = [&](std::string_view source) -> const qlm_sync::wire::Item& {
    return *std::ranges::find(now->items, source, &qlm_sync::wire::Item::id);
  };
  // The reorder is last in the list, so it sorts the items left after additions and removals.
  for (const auto& change : found_changes) {
    if (!taken(change)) continue;
    switch (change.kind) {
      case ChangeKind::Added: {
        const auto& item = pulled_item(change.source);
        // The reference points into the vector's own storage, so the address difference is the
        // item's index in the pull.
        const auto index = static_cast<std::size_t>(&item - now->items.data());
        pb::PlaylistItem mapped = landing::map_item(now->id, item, library);
        const std::size_t at = insertion_point(owned, *now, index);
        owned.insert(owned.begin() + static_cast<std::ptrdiff_t>(at),
                     Owned{.item = mapped, .owner = change.source});
        made[change.source] = std::move(mapped);
        break;
      }
      case ChangeKind::Changed: {
        pb::PlaylistItem mapped = landing::map_item(now->id, pulled_item(change.source), library);
        const auto entry =
            std::ranges::find_if(owned, [&](const Owned& e) { return e.owner == change.source; });
        if (entry != owned.end()) entry->item = mapped;
        made[change.source] = std::move(mapped);
        break;
      }
      case ChangeKind::Removed:
        std::erase_if(owned, [&](const Owned& e) { return e.owner == change.source; });
        break;
      case ChangeKind::Reordered: reorder(owned, *now); break;
    }
  }
  // A failed listing makes title lookups report no match, so the mapped items can't be relied on.
  // This stops before the playlist or the record is written.
  if (library.listing_problem())
    return std::unexpected(fmt::format("Nothing was changed: {}.", *library.listing_problem()));
  if (made_count != 0) {
    pb::Request upsert;
    pb::Playlist& written = *upsert.mutable_upsert_playlist()->mutable_playlist();
    // Copying the playlist first keeps its other fields; only the items are replaced.
    written = current;
    written.clear_items();
    for (const auto& entry : owned) *written.add_items() = entry.item;
    if (auto stored = sync::call(dispatcher, std::move(upsert)); !stored)
      return std::unexpected(failure_text(stored.error()));
    // Later matching compares whole messages, so the record should hold each item as the library
    // stored it, or a field altered on storing would look like an operator's edit. Positions pair
    // the two lists, hence the size check; if the read fails or sizes differ, the mapped items are
    // recorded instead.
    if (auto again = playlist(dispatcher, record.playlist);
        again && *again && (*again)->items_size() == static_cast<int>(owned.size())) {
      for (auto& [source, item] : made) {
        const auto entry = std::ranges::find_if(owned, [&](const Owned& e) { return e.owner == source; });
        if (entry != owned.end()) item = (*again)->items(static_cast<int>(entry - owned.begin()));
      }
    }
  }
  // Must be filled before the clear below, which drops the old encodings.
  std::map<std::string, std::string> previous;
  for (const auto& entry : record.items) previous.emplace(entry.source, entry.made);
  record.items.clear();
  // Each pulled item is recorded with its new digest, declined ones included, so the same change
  // isn't offered twice. The encoding is the new one if the change was taken, else the previous
  // one, else empty. A declined removal leaves the record, and its playlist item then counts as
  // the operator's own.
  for (const auto& item : now->items) {
    std::string encoded;
    if (const auto mine = made.find(item.id); mine != made.end()) {
      encoded = landing::made_encoding(mine->second);
    } else if (const auto before = previous.find(item.id); before != previous.end()) {
      encoded = before->second;
    }
    record.items.push_back(
        {.source = item.id, .pulled = landing::pulled_digest(item), .made = std::move(encoded)});
  }
  // If the gathering later vanishes from the pull, changes has only these copies to name and date
  // it.
  record.name = now->name;
  record.starts_at = now->starts_at;
  if (auto stored = store(memory, *landed, "The changes were made but not recorded: "); !stored)
    return std::unexpected(stored.error());
  pb::ApplyGatheringChangesResponse response;
  // Holds a count at the largest 32-bit value instead of letting it wrap.
  const auto clamp = [](std::uint64_t n) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, 0xffffffffULL));
  };
  response.set_made(clamp(made_count));
  // made_count counts part of this same list, so the subtraction can't go below zero. Kept items
  // count as let go: five changes with two taken report 2 and 3.
  response.set_let_go(clamp(found_changes.size() - made_count));
  return response;
}

}  // namespace qlm_ffi::gathering_review
