// The half of ServiceListEditing that changes no list: new items, and finding places.
#include <algorithm>

#include "core/qlm-base/saturating.h"
#include "models/live/editing/service_list_editing.h"
#include "platform/strings.h"

namespace qlm::ServiceListEditing {
namespace {

constexpr std::uint32_t lastBook = 80;
constexpr std::uint32_t lastChapterOrVerse = 65'535;

bool hasIndex(const PlaylistItems& items, int index) { return index >= 0 && index < items.size(); }

// Walks the list depth first; the place of a position in `found` is its row number. The list a,
// group(b, c), d gives {[], 0}, {[1], 0}, {[1], 1}, {[], 2} for rows 0 to 3. An empty group adds
// no row.
void collectLeafPositions(const PlaylistItems& items, IndexPath& path,
                          std::vector<ServiceItemPosition>& found) {
  for (int index = 0; index < items.size(); ++index) {
    if (!items[index].has_group()) {
      found.push_back({path, index});
      continue;
    }
    // The one path is shared by the whole walk, so each push needs its pop before the next sibling
    // is looked at.
    path.push_back(index);
    collectLeafPositions(items[index].group().items(), path, found);
    path.pop_back();
  }
}

// A group with its stretch of rows. rowCount includes the rows of nested groups; for an empty
// group, firstRow is the number that the next row after it has, if there is one.
struct GroupSpan {
  QStringList names;
  IndexPath path;
  int firstRow = 0;
  int rowCount = 0;
  std::optional<RowColor> color;
};

// Appends the groups inside `parent`, each before those inside it, and answers the number of its rows.
int collectGroups(const PlaylistItems& items, const GroupSpan& parent, std::vector<GroupSpan>& found) {
  int rows = 0;
  for (int index = 0; index < items.size(); ++index) {
    if (!items[index].has_group()) {
      ++rows;
      continue;
    }
    const pb::PlaylistItem::Group& group = items[index].group();
    // Rows already counted at this level come before the group: with a parent that starts at row 3
    // and two rows passed, it starts at 5. The colour is not handed down from the parent.
    GroupSpan span{parent.names, parent.path, parent.firstRow + rows};
    span.names << qs(group.name());
    span.path.push_back(index);
    if (group.has_color()) span.color = RowColor::from(group.color());

    // The row count is known only after the recursion, which appends to `found` and may move its
    // elements. An index stays good where a reference would not.
    const std::size_t slot = found.size();
    found.push_back(span);
    const int rowsInside = collectGroups(group.items(), span, found);
    found[slot].rowCount = rowsInside;
    rows += rowsInside;
  }
  return rows;
}

// The list itself serves as a nameless parent that starts at row 0; it is not among the spans.
std::vector<GroupSpan> groupSpans(const PlaylistItems& items) {
  std::vector<GroupSpan> spans;
  collectGroups(items, {}, spans);
  return spans;
}

}  // namespace

pb::PlaylistItem song(std::uint64_t id) {
  pb::PlaylistItem made;
  made.mutable_song()->set_song(id);
  return made;
}

pb::PlaylistItem show(std::uint64_t id) {
  pb::PlaylistItem made;
  made.mutable_show()->set_show(id);
  return made;
}

pb::PlaylistItem passage(std::uint64_t id) {
  pb::PlaylistItem made;
  made.mutable_passage()->set_passage(id);
  return made;
}

pb::PlaylistItem media(std::uint64_t id) {
  pb::PlaylistItem made;
  made.mutable_media()->set_media(id);
  made.mutable_media()->set_layer(pb::LAYER_KIND_SLIDE);
  return made;
}

pb::PlaylistItem scripture(const pb::ScriptureRef& reference, std::uint32_t versesPerSlide) {
  pb::PlaylistItem made;
  *made.mutable_scripture()->mutable_reference() = reference;
  made.mutable_scripture()->set_verses_per_slide(versesPerSlide);
  return made;
}

pb::PlaylistItem placeholder(const QString& hint) {
  pb::PlaylistItem made;
  made.mutable_placeholder()->set_hint(utf8(hint));
  return made;
}

pb::PlaylistItem group(const QString& name) {
  pb::PlaylistItem made;
  made.mutable_group()->set_name(utf8(name));
  return made;
}

bool isValidReference(const pb::ScriptureRef& reference) {
  using qlm_base::is_within;
  // Testing from_verse against to_verse turns down a range that runs backwards, such as 5 to 3,
  // and spares to_verse a lower bound of its own. Only limits are checked, not whether the book
  // has such a chapter or verse.
  return !reference.translation().empty() && is_within(reference.book(), 1, lastBook) &&
         is_within(reference.chapter(), 1, lastChapterOrVerse) &&
         is_within(reference.from_verse(), 1, reference.to_verse()) &&
         reference.to_verse() <= lastChapterOrVerse;
}

QString songMaxLinesTitle(std::uint32_t lines) {
  return lines == 0 ? "Theme's setting" : counted(lines, "line");
}

// Follows the indices down through the groups; an empty path answers the top-level list itself.
// Null as soon as an index is out of range or leads to an item that is no group.
const PlaylistItems* level(const IndexPath& path, const PlaylistItems& items) {
  const PlaylistItems* reached = &items;
  for (const int index : path) {
    if (!hasIndex(*reached, index) || !reached->Get(index).has_group()) return nullptr;
    reached = &reached->Get(index).group().items();
  }
  return reached;
}

const pb::PlaylistItem* item(const ServiceItemPosition& position, const PlaylistItems& items) {
  const PlaylistItems* siblings = level(position.parentPath, items);
  // Null both when the parent path leads nowhere and when the index is out of range, so callers
  // need a single test.
  return siblings && hasIndex(*siblings, position.itemIndex) ? &siblings->Get(position.itemIndex) : nullptr;
}

std::vector<ServiceItemPosition> leafPositions(const PlaylistItems& items) {
  IndexPath path;
  std::vector<ServiceItemPosition> positions;
  collectLeafPositions(items, path, positions);
  return positions;
}

std::vector<pb::PlaylistItem> leaves(const PlaylistItems& items) {
  std::vector<pb::PlaylistItem> found;
  // Each position has just been taken from this same list, so item cannot answer null here.
  for (const ServiceItemPosition& position : leafPositions(items)) found.push_back(*item(position, items));
  return found;
}

std::optional<std::vector<ServiceItemPosition>> positionsOfRows(const RowSet& rows,
                                                                const PlaylistItems& items) {
  const auto all = leafPositions(items);
  std::vector<ServiceItemPosition> positions;
  // The positions come out in the order of the set, and wrapping relies on the first of them being
  // the front.
  for (const int row : rows) {
    if (row < 0 || row >= std::ssize(all)) return std::nullopt;
    positions.push_back(all[row]);
  }
  return positions;
}

std::optional<ServiceItemPosition> positionOfRow(int row, const PlaylistItems& items) {
  // One row gives exactly one position or nothing at all, so front always has an element to
  // answer.
  return positionsOfRows({row}, items).transform([](const auto& positions) { return positions.front(); });
}

// The reverse of positionOfRow. Only leaves are searched, so the position of a group has no row
// and gives nothing.
std::optional<int> flatRow(const ServiceItemPosition& position, const PlaylistItems& items) {
  const auto all = leafPositions(items);
  const auto found = std::ranges::find(all, position);
  if (found == all.end()) return std::nullopt;
  return static_cast<int>(found - all.begin());
}

ServiceItemPosition insertionPosition(const ServiceDropPosition& drop, const PlaylistItems& items) {
  const ServiceItemPosition end{.itemIndex = items.size()};
  if (drop.kind == ServiceDropPosition::Kind::inside) {
    // A drop inside a group goes after its last item.
    const PlaylistItems* inside = level(drop.path, items);
    return inside ? ServiceItemPosition{drop.path, inside->size()} : end;
  }
  // A negative row counts as row 0. If that row is inside a group, the drop lands in the group
  // too, since the row's own position is used.
  auto position = positionOfRow(std::max(drop.row, 0), items);
  if (!position) return end;
  // A drop on a row goes right after it, in the same group. With a negative row it stays before
  // row 0 instead.
  if (drop.kind == ServiceDropPosition::Kind::on && drop.row >= 0) ++position->itemIndex;
  return *position;
}

std::optional<IndexPath> groupPath(const ServiceSectionRef& section, const PlaylistItems& items) {
  // An empty section has no row to be found by, so its stored path is used, provided that it still
  // leads to a group.
  if (section.itemCount == 0) {
    const auto& path = section.authoredPath;
    return path && !path->empty() && level(*path, items) ? path : std::nullopt;
  }
  auto first = positionOfRow(section.firstRow, items);
  if (!first || section.depth < 1 || section.depth > std::ssize(first->parentPath)) return std::nullopt;
  // Nested groups can begin at the same row, so the depth tells which one is meant: for a first
  // row at {[2, 0], 1}, depth 1 gives [2] and depth 2 gives [2, 0].
  first->parentPath.resize(section.depth);
  return first->parentPath;
}

std::vector<ServiceEmptyGroup> emptyGroups(const PlaylistItems& items) {
  std::vector<ServiceEmptyGroup> empty;
  for (const GroupSpan& span : groupSpans(items)) {
    // This includes a group that holds nothing but empty groups, as only leaves count as rows.
    if (span.rowCount == 0) empty.push_back({span.names, span.path, span.firstRow, span.color});
  }
  return empty;
}

SectionColors groupColors(const PlaylistItems& items) {
  SectionColors colors;
  for (const GroupSpan& span : groupSpans(items)) {
    // An empty group begins at the same row as the group right after it. Leaving it out keeps two
    // such groups of the same name from meeting under one key.
    if (span.rowCount > 0 && span.color)
      colors.emplace(ServiceGroupKey{span.names, span.firstRow}, *span.color);
  }
  return colors;
}

QString uniqueGroupName(const QString& name, const IndexPath& path, const PlaylistItems& items) {
  const PlaylistItems* siblings = level(path, items);
  const auto isTaken = [&](const QString& candidate) {
    // Only groups count, so a leaf never blocks a name. A path that leads nowhere has no siblings,
    // and the name is answered unchanged.
    return siblings && std::ranges::any_of(*siblings, [&](const pb::PlaylistItem& sibling) {
             return sibling.has_group() && qs(sibling.group().name()) == candidate;
           });
  };
  QString candidate = name;
  // The number is put after the original name each time, so "A" is followed by "A 2" and "A 3",
  // not "A 2 3". The search ends because the siblings are finite.
  for (int number = 2; isTaken(candidate); ++number) candidate = qformat("{} {}", name, number);
  return candidate;
}

}  // namespace qlm::ServiceListEditing
