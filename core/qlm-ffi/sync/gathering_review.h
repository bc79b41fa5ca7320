// What the planners changed in a gathering after it became a playlist, and the operator's answer.
// Compares each landed gathering as the last pull saw it with the record of what was landed and
// with the playlist as it is now. A change the operator made here wins: the phone's change to an
// item edited or removed on this computer is shown as kept and never applied. Never fetches; no
// state between requests. Called under the sync's pull lock.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "core/qlm-sync/memory/memory.h"

namespace qlm_ffi {
class LiveDispatcher;
}

namespace qlm_ffi::gathering_review {

enum class ChangeKind { Added, Changed, Removed, Reordered };

struct Change {
  std::string source;
  std::string title;
  bool kept_yours = false;
  ChangeKind kind = ChangeKind::Added;

  bool operator==(const Change&) const = default;
};

struct GatheringChanges {
  std::string gathering;
  std::string name;
  std::uint64_t playlist = 0;
  bool gone = false;
  std::vector<Change> changes;
  std::string version;
};

inline constexpr std::string_view unreadable_landed =
    "The record of playlists made from the phone won't read.";
inline constexpr std::string_view not_from_phone = "That service didn't come from the phone.";
inline constexpr std::string_view playlist_live =
    "That playlist is live. Go dark first, then review the changes.";
inline constexpr std::string_view unreadable_library =
    "Quillmere couldn't read the library just now. Try again.";
inline constexpr std::string_view changed_again =
    "The phone changed this service again. Review the changes again.";

[[nodiscard]] std::expected<std::vector<GatheringChanges>, std::string> changes(
    LiveDispatcher& dispatcher, const qlm_sync::memory::Memory& memory);
// Whether the library no longer has the playlist; false when it has it or it cannot be read.
[[nodiscard]] bool playlist_gone(LiveDispatcher& dispatcher, std::uint64_t playlist);
// The answer's checks and its making, after the sync control's own.
[[nodiscard]] std::expected<pb::ApplyGatheringChangesResponse, std::string> apply(
    LiveDispatcher& dispatcher, const qlm_sync::memory::Memory& memory,
    const pb::ApplyGatheringChangesRequest& answer);

// The parts, for tests.
[[nodiscard]] std::vector<std::optional<std::string>> owners(
    const std::vector<qlm_sync::memory::LandedItem>& landed, const std::vector<pb::PlaylistItem>& items);
[[nodiscard]] std::vector<Change> diff(const std::vector<qlm_sync::memory::LandedItem>& landed,
                                       const qlm_sync::wire::Gathering& pulled,
                                       const std::vector<pb::PlaylistItem>& items);

}  // namespace qlm_ffi::gathering_review
