/*
 * Turns the operator's requests into edits of the stored playlist. A change to the list goes as a
 * transform through edit, which makes the checks, reads the stored list, applies the transform and
 * writes the result under the undo label. Rows and sections are resolved to positions inside the
 * transform, so they are matched against the list just read. Once a write has succeeded, some
 * methods tell the selection, the edit origin or awaitingName_ what to expect of rows that are
 * still to come. Undo and redo are sent as requests instead.
 */
#include "models/live/editing/service_list_editor.h"

#include <ranges>

#include "core/qlm-proto/canonical.h"

namespace qlm {
namespace {

namespace Editing = ServiceListEditing;

// The rows whose number changes when the selected ones are gathered into one run at the first of them.
RowSet rowsDisplacedByGathering(const RowSet& selected) {
  // The set must not be empty; addSection sees to that before it wraps.
  const int first = *selected.begin();
  std::vector<int> gathered(selected.begin(), selected.end());
  // The unselected rows in between follow the run in their old order; rows after the last selected
  // one keep their numbers.
  for (int row = first; row < *selected.rbegin(); ++row) {
    if (!selected.contains(row)) gathered.push_back(row);
  }
  RowSet displaced;
  // Selected rows 1 and 3 give the order 1, 3, 2 for places 1, 2, 3, so rows 2 and 3 are displaced
  // and row 1 is not.
  for (int place = first; const int row : gathered) {
    if (row != place++) displaced.insert(row);
  }
  return displaced;
}

}  // namespace

bool ServiceListEditor::edit(const QString& label, const RowSet& lockedRows, const Transform& transform) {
  // Cleared before any early return, so that a hint from an earlier edit does not outlive it.
  editHint = std::nullopt;
  if (!playlist_.isOpen()) return false;
  // One locked row turns down the whole edit, before anything is read. An empty set locks nothing.
  if (std::ranges::any_of(lockedRows, [this](int row) { return playlist_.isLocked(row); })) {
    editHint = liveLockHint;
    return false;
  }
  const auto stored = playlist_.readStoredItems();
  if (!stored) return false;
  const Edited edited = transform(*stored);
  // A drop where the row already is would leave an undo step that undoes nothing.
  if (edited && std::ranges::equal(*edited, *stored, qlm_proto::same_message)) return false;
  // False covers a transform that found nothing to do as well as a write that failed.
  return edited && playlist_.writeStoredItems(*edited, label);
}

// A row that the stored list does not have gives no position, and so no write.
bool ServiceListEditor::editRow(const QString& label, int row, const RowSet& lockedRows,
                                const RowTransform& transform) {
  return edit(label, lockedRows, [&](const PlaylistItems& stored) {
    return Editing::positionOfRow(row, stored).and_then([&](const ServiceItemPosition& position) {
      return transform(position, stored);
    });
  });
}

template <class Request>
Request ServiceListEditor::aboutOpenPlaylist() {
  editHint = std::nullopt;
  Request request;
  request.mutable_document()->set_playlist(playlist_.playlistId());
  return request;
}

bool ServiceListEditor::undo() {
  if (!playlist_.isOpen()) return false;
  const auto answer = requests_.ask(aboutOpenPlaylist<pb::UndoRequest>());
  // No answer to the request and nothing left to undo both come out as false.
  return answer && answer->undone();
}

bool ServiceListEditor::redo() {
  if (!playlist_.isOpen()) return false;
  const auto answer = requests_.ask(aboutOpenPlaylist<pb::RedoRequest>());
  return answer && answer->redone();
}

void ServiceListEditor::expectRewritten(int row) {
  selection_.expectRewritten(row);
  origin_.originAwaitsWrite(row);
}

bool ServiceListEditor::moveRow(int row, const Drop& to) {
  return editRow(moveItemLabel, row, {row}, [&](const auto& position, const auto& stored) {
    // The drop is resolved in the same list as the row, since moving takes a target from before
    // the move.
    return Editing::moving(position, Editing::insertionPosition(to, stored), stored);
  });
}

bool ServiceListEditor::moveRow(int row, ServiceListStep step) {
  std::optional<int> newRow;
  const bool written = edit(moveItemLabel, {row}, [&](const PlaylistItems& stored) {
    // Worked out from the very list that is being edited, and passed out of the transform for the
    // selection. It is used only if the write succeeds.
    newRow = Editing::steppedRow(stored, row, step);
    return Editing::stepping(stored, row, step);
  });
  if (written && newRow) selection_.expectMoved(row, *newRow);
  return written;
}

bool ServiceListEditor::stepSelection(ServiceListStep step) {
  const RowSet& selected = selection_.selectedRows();
  return selected.size() == 1 && moveRow(*selected.begin(), step);
}

bool ServiceListEditor::moveSection(const ServiceSectionRef& section, const Drop& to) {
  RowSet rows;
  // The group takes all its rows along, so each of them must be free to move: first row 4 with
  // three items locks 4, 5 and 6. An empty section locks none.
  for (int offset = 0; offset < section.itemCount; ++offset) rows.insert(section.firstRow + offset);
  return edit(moveItemLabel, rows, [&](const PlaylistItems& stored) {
    return Editing::groupPath(section, stored).and_then([&](const IndexPath& path) {
      return Editing::moving(ServiceItemPosition::ofGroup(path), Editing::insertionPosition(to, stored),
                             stored);
    });
  });
}

bool ServiceListEditor::renameSection(const ServiceSectionRef& section, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return false;
  // Renaming shifts no row, so nothing is locked and it works while a cue of the section is on
  // air.
  return edit(renameGroupLabel, {}, [&](const PlaylistItems& stored) {
    return Editing::groupPath(section, stored).and_then([&](const IndexPath& path) {
      return Editing::renamingGroup(path, trimmed, stored);
    });
  });
}

bool ServiceListEditor::addGroup(const QString& name) {
  const QString trimmed = name.trimmed();
  // The name is taken as given, with no number added when another group has it, and the group does
  // not wait to be named.
  return !trimmed.isEmpty() && insert({Editing::group(trimmed)}, addGroupLabel, Drop::end());
}

bool ServiceListEditor::addSection() {
  const RowSet rows = playlist_.keys().within(selection_.selectedRows());
  return rows.empty() ? addEmptySection() : wrapInSection(rows);
}

bool ServiceListEditor::addEmptySection() {
  QString name;
  const bool written = edit(addGroupLabel, {}, [&](const PlaylistItems& stored) {
    name = Editing::uniqueGroupName(newSectionName, {}, stored);
    return Editing::inserting(Editing::group(name), {.itemIndex = stored.size()}, stored);
  });
  // The new group stands last and has no rows, so its first row is the one after the last: with 5
  // rows the key holds 5.
  if (written) awaitingName_ = ServiceGroupKey{{name}, playlist_.rowCount()};
  return written;
}

bool ServiceListEditor::wrapInSection(const RowSet& rows) {
  QString name;
  // Only rows whose number would change are locked, so the cue on air can be wrapped as long as it
  // keeps its place.
  const bool written = edit(addGroupLabel, rowsDisplacedByGathering(rows), [&](const PlaylistItems& stored) {
    return Editing::positionsOfRows(rows, stored).and_then([&](const auto& positions) {
      // The name has to be unique at the level of the first item, as that is where the section
      // goes.
      name = Editing::uniqueGroupName(newSectionName, positions.front().parentPath, stored);
      return Editing::wrapping(positions, name, stored);
    });
  });
  const int first = *rows.begin();
  // The gathered run begins at the first row, so the key is that row's groups plus the new name.
  // This counts on the playlist still showing the row's groups from before the write; otherwise
  // the name would be in the path twice.
  if (written) awaitingName_ = ServiceGroupKey{playlist_.item(first)->groupPath + QStringList{name}, first};
  return written;
}

std::optional<ServiceListSectionNode> ServiceListEditor::takeSectionAwaitingName() {
  if (!awaitingName_) return std::nullopt;
  // Searched from the end, where a new empty section stands.
  for (const ServiceListRowNode& row : outline_.serviceRows() | std::views::reverse) {
    const auto* section = std::get_if<ServiceListSectionNode>(&row);
    if (section && awaitingName_ == ServiceGroupKey{section->groupPath, section->firstRow}) {
      awaitingName_.reset();
      return *section;
    }
  }
  // The key is kept when no row matches, so the question can be put again once the outline has
  // moved on.
  return std::nullopt;
}

bool ServiceListEditor::setSongMaxLines(int row, std::uint64_t song, std::uint32_t lines) {
  // No row is locked: the setting moves nothing, so it can be changed on the cue on air too.
  return editRow(setSongMaxLinesLabel, row, {}, [&](const auto& position, const auto& stored) {
    return Editing::settingSongMaxLines(position, song, lines, stored);
  });
}

bool ServiceListEditor::setMediaLayer(int row, std::uint64_t media, pb::LayerKind layer) {
  return editRow(setMediaLayerLabel, row, {}, [&](const auto& position, const auto& stored) {
    return Editing::settingMediaLayer(position, media, layer, stored);
  });
}

bool ServiceListEditor::editMedia(int row, std::uint64_t media, const QString& label,
                                  const MediaEdit& change) {
  return editRow(label, row, {}, [&](const auto& position, const auto& stored) {
    return Editing::editingMedia(position, media, stored, change);
  });
}

bool ServiceListEditor::replaceMedia(int row, std::uint64_t media, const QString& label,
                                     const MediaEdit& change) {
  if (!editMedia(row, media, label, change)) return false;
  // Announced only after a write, so that a refused change leaves nothing waiting for a rewrite.
  expectRewritten(row);
  return true;
}

bool ServiceListEditor::removeRows(const RowSet& rows) {
  // All or nothing: one row that is locked, or missing from the stored list, keeps the others from
  // being removed too.
  return edit(removeItemsLabel, rows, [&](const PlaylistItems& stored) {
    return Editing::positionsOfRows(rows, stored).and_then([&](const auto& positions) {
      return Editing::removing(positions, stored);
    });
  });
}

bool ServiceListEditor::removeSelectedRows() {
  // A copy, since the selection is replaced below. It is cleared only once the rows are gone, so a
  // refused removal leaves it standing.
  const RowSet rows = selection_.selectedRows();
  if (rows.empty() || !removeRows(rows)) return false;
  selection_.select({});
  return true;
}

bool ServiceListEditor::removeFromPlaylist(const PlaylistMember& member, std::optional<int> openedRow) {
  const auto row = playlist_.playlistRow(member, openedRow);
  if (!row || !removeRows({*row})) return false;
  RowSet others = selection_.selectedRows();
  others.erase(*row);
  selection_.select(std::move(others));
  return true;
}

}  // namespace qlm
