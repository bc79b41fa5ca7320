// A media file's page in the terms that the chrome of every editor page uses. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "models/editor/page/page_values.h"

namespace qlm {

class MediaEditorModel;

// None for a kind of file that this build does not know.
[[nodiscard]] std::optional<EditorPageKind> pageKindOf(pb::MediaItem::MediaKind kind);

[[nodiscard]] EditorPageKind pageKind(const MediaEditorModel& media);
[[nodiscard]] EditorPageIdentity pageIdentity(const MediaEditorModel& media);
// The target is the open playlist.
[[nodiscard]] EditorPageAddState pageAddState(const MediaEditorModel& media, const PlaylistTarget& target);
// Only the remove item, and that only while the target holds the file.
[[nodiscard]] std::vector<EditorPageMenuItem> pageMenu(const MediaEditorModel& media,
                                                       const PlaylistTarget& target);

}  // namespace qlm
