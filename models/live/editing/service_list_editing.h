// Pure edits and queries on the nested items of a playlist. Any thread.
//
// An edit answers the whole new list, or nothing when it cannot be made or a setting would not change.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/live/editing/positions.h"

namespace qlm::ServiceListEditing {

using Edited = std::optional<PlaylistItems>;
using MediaEdit = std::function<void(pb::PlaylistItem::MediaItemRef&)>;

// New items.
[[nodiscard]] pb::PlaylistItem song(std::uint64_t id);
[[nodiscard]] pb::PlaylistItem show(std::uint64_t id);
[[nodiscard]] pb::PlaylistItem passage(std::uint64_t id);
[[nodiscard]] pb::PlaylistItem media(std::uint64_t id);
[[nodiscard]] pb::PlaylistItem scripture(const pb::ScriptureRef& reference, std::uint32_t versesPerSlide = 0);
[[nodiscard]] pb::PlaylistItem placeholder(const QString& hint);
[[nodiscard]] pb::PlaylistItem group(const QString& name);
[[nodiscard]] bool isValidReference(const pb::ScriptureRef& reference);

// Zero leaves the split to the theme.
inline constexpr std::array<std::uint32_t, 9> songMaxLinesChoices{0, 1, 2, 3, 4, 5, 6, 7, 8};
[[nodiscard]] QString songMaxLinesTitle(std::uint32_t lines);

// Queries. The pointers point into `items` and are null for a place that is not there.
[[nodiscard]] const PlaylistItems* level(const IndexPath& path, const PlaylistItems& items);
[[nodiscard]] const pb::PlaylistItem* item(const ServiceItemPosition& position, const PlaylistItems& items);
[[nodiscard]] std::vector<ServiceItemPosition> leafPositions(const PlaylistItems& items);
[[nodiscard]] std::vector<pb::PlaylistItem> leaves(const PlaylistItems& items);
[[nodiscard]] std::optional<ServiceItemPosition> positionOfRow(int row, const PlaylistItems& items);
// Nothing unless every row is there.
[[nodiscard]] std::optional<std::vector<ServiceItemPosition>> positionsOfRows(const RowSet& rows,
                                                                              const PlaylistItems& items);
[[nodiscard]] std::optional<int> flatRow(const ServiceItemPosition& position, const PlaylistItems& items);
// A drop on a row or group that is not there goes to the end of the list.
[[nodiscard]] ServiceItemPosition insertionPosition(const ServiceDropPosition& drop,
                                                    const PlaylistItems& items);
[[nodiscard]] std::optional<IndexPath> groupPath(const ServiceSectionRef& section,
                                                 const PlaylistItems& items);
// In row order, an outer group before those inside it.
[[nodiscard]] std::vector<ServiceEmptyGroup> emptyGroups(const PlaylistItems& items);
// Of the coloured groups that have rows.
[[nodiscard]] SectionColors groupColors(const PlaylistItems& items);
// The name, or "name 2", "name 3"… when a group at that level has it.
[[nodiscard]] QString uniqueGroupName(const QString& name, const IndexPath& path, const PlaylistItems& items);
[[nodiscard]] std::optional<int> steppedRow(const PlaylistItems& items, int row, ServiceListStep step);

// Edits.
[[nodiscard]] Edited inserting(pb::PlaylistItem added, const ServiceItemPosition& position,
                               PlaylistItems items);
[[nodiscard]] Edited removing(const std::vector<ServiceItemPosition>& positions, PlaylistItems items);
// `to` is a position in the list as it is before the move.
[[nodiscard]] Edited moving(const ServiceItemPosition& from, const ServiceItemPosition& to,
                            const PlaylistItems& items);
// Steps past a neighbour, into a neighbouring group, or out of the row's own.
[[nodiscard]] Edited stepping(const PlaylistItems& items, int row, ServiceListStep step);
// Gathers the items into a new group at the first position.
[[nodiscard]] Edited wrapping(const std::vector<ServiceItemPosition>& positions, const QString& name,
                              const PlaylistItems& items);
[[nodiscard]] Edited renamingGroup(const IndexPath& path, const QString& name, PlaylistItems items);
[[nodiscard]] Edited filling(const ServiceItemPosition& position, pb::PlaylistItem filler,
                             PlaylistItems items);
[[nodiscard]] Edited settingSongMaxLines(const ServiceItemPosition& position, std::uint64_t songId,
                                         std::uint32_t lines, PlaylistItems items);
[[nodiscard]] Edited editingMedia(const ServiceItemPosition& position, std::uint64_t mediaId,
                                  PlaylistItems items, const MediaEdit& edit);
// To the Background or the Slide layer only.
[[nodiscard]] Edited settingMediaLayer(const ServiceItemPosition& position, std::uint64_t mediaId,
                                       pb::LayerKind layer, PlaylistItems items);

}  // namespace qlm::ServiceListEditing
