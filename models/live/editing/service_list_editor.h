// Every change that the operator makes to the open playlist. Part of LiveModel; main thread only.
// Other models that add to the playlist are handed this as their writer.
//
// An edit reads the stored list, works out the whole new one and writes it back as one undo step.
// It answers whether it was written; the rows follow with the next resolution.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/live/editing/service_list_editing.h"
#include "models/live/outline/edit_origin.h"
#include "models/live/outline/service_outline.h"

namespace qlm {

class ServiceListEditor {
 public:
  using Drop = ServiceDropPosition;
  using MediaEdit = ServiceListEditing::MediaEdit;

  // What the undo history calls each edit.
  static inline const QString addSongLabel = "Add song";
  static inline const QString addShowLabel = "Add show";
  static inline const QString addMediaLabel = "Add media";
  static inline const QString addPassageLabel = "Add passage";
  static inline const QString addScriptureLabel = "Add scripture";
  static inline const QString addPlaceholderLabel = "Add placeholder";
  static inline const QString fillPlaceholderLabel = "Fill placeholder";
  static inline const QString moveItemLabel = "Move item";
  static inline const QString addGroupLabel = "Add group";
  static inline const QString renameGroupLabel = "Rename group";
  static inline const QString removeItemsLabel = "Remove items";
  static inline const QString setMediaLayerLabel = "Change Plays as";
  static inline const QString setSongMaxLinesLabel = "Change Lines per Slide";

  static inline const QString liveLockHint = "The cue on air cannot be moved or removed.";
  static inline const QString newPlaceholderHint = "Placeholder";
  static inline const QString newSectionName = "Untitled section";

  ServiceListEditor(const LiveRequests& requests, OpenPlaylist& playlist, const ServiceOutline& outline,
                    ServiceSelection& selection, EditOrigin& origin)
      : requests_(requests), playlist_(playlist), outline_(outline), selection_(selection), origin_(origin) {}

  // Why the last edit was turned down; each edit clears it first.
  Published<std::optional<QString>> editHint;

  bool addSong(std::uint64_t song, const Drop& at = {});
  bool addShow(std::uint64_t show, const Drop& at = {}, bool announce = true);
  bool addPassage(std::uint64_t passage, const Drop& at = {});
  bool addMedia(std::uint64_t media, const Drop& at = {});
  bool addMediaFiles(const std::vector<std::uint64_t>& media, const Drop& at = {});
  bool addScripture(const pb::ScriptureRef& reference, const Drop& at = {}, std::uint32_t versesPerSlide = 0);
  bool addScriptures(const std::vector<pb::ScriptureRef>& references, const Drop& at = {});
  bool addPlaceholder(const QString& hint, const Drop& at = {});
  // Makes an empty song, adds it if a playlist is open, and answers its id.
  // Titled from the start, so that the toast of its add names it.
  std::optional<std::uint64_t> addNewSong(const Drop& at = {}, const QString& title = {});
  bool fillPlaceholder(int row, const pb::PlaylistItem& item);

  bool moveRow(int row, const Drop& to);
  // The selection goes with the row.
  bool moveRow(int row, ServiceListStep step);
  // Only when exactly one row is selected.
  bool stepSelection(ServiceListStep step);

  bool moveSection(const ServiceSectionRef& section, const Drop& to);
  bool renameSection(const ServiceSectionRef& section, const QString& name);
  bool addGroup(const QString& name);
  // Wraps the selection in a new section, or adds an empty one, which then awaits its name.
  bool addSection();
  [[nodiscard]] const std::optional<ServiceGroupKey>& sectionAwaitingName() const { return awaitingName_; }
  // Answers that section once, as soon as the outline has its row.
  std::optional<ServiceListSectionNode> takeSectionAwaitingName();

  // These do nothing unless the row still holds that song or file.
  bool setSongMaxLines(int row, std::uint64_t song, std::uint32_t lines);
  bool setMediaLayer(int row, std::uint64_t media, pb::LayerKind layer);
  bool editMedia(int row, std::uint64_t media, const QString& label, const MediaEdit& change);
  // For a change of file; the selection and the edit origin stay on the row.
  bool replaceMedia(int row, std::uint64_t media, const QString& label, const MediaEdit& change);

  bool removeSelectedRows();
  bool removeFromPlaylist(const PlaylistMember& member, std::optional<int> openedRow = std::nullopt);

  // Take back the last edit of the open playlist, or do again the last one taken back. Each answers
  // whether a step was taken; with none to take nothing is said.
  bool undo();
  bool redo();

 private:
  using Edited = ServiceListEditing::Edited;
  using Transform = std::function<Edited(const PlaylistItems&)>;
  using RowTransform = std::function<Edited(const ServiceItemPosition&, const PlaylistItems&)>;

  // Turned down when one of `lockedRows` is the cue on air.
  bool edit(const QString& label, const RowSet& lockedRows, const Transform& transform);
  bool editRow(const QString& label, int row, const RowSet& lockedRows, const RowTransform& transform);
  bool insert(const std::vector<pb::PlaylistItem>& added, const QString& label, const Drop& at,
              bool announce = true);
  bool addEmptySection();
  bool wrapInSection(const RowSet& rows);
  bool removeRows(const RowSet& rows);
  void expectRewritten(int row);
  // Clears the hint, as every edit does.
  template <class Request>
  Request aboutOpenPlaylist();

  const LiveRequests& requests_;
  OpenPlaylist& playlist_;
  const ServiceOutline& outline_;
  ServiceSelection& selection_;
  EditOrigin& origin_;
  std::optional<ServiceGroupKey> awaitingName_;
};

}  // namespace qlm
