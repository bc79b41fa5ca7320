/*
 * Translates a media editor's state into the kind, identity, add control and menu that page chrome
 * understands. Each function reads the model afresh and keeps nothing.
 */
#include "models/editor/page/media_page_values.h"

#include "models/media/editor/media_editor_model.h"

namespace qlm {

std::optional<EditorPageKind> pageKindOf(pb::MediaItem::MediaKind kind) {
  switch (kind) {
    case pb::MediaItem::MEDIA_KIND_IMAGE: return EditorPageKind::picture;
    case pb::MediaItem::MEDIA_KIND_VIDEO: return EditorPageKind::video;
    case pb::MediaItem::MEDIA_KIND_AUDIO: return EditorPageKind::audio;
    default: return std::nullopt;
  }
}

EditorPageKind pageKind(const MediaEditorModel& media) {
  // A file of unknown kind is presented as a video, so the chrome has a label and an icon for it.
  return pageKindOf(media.kind()).value_or(EditorPageKind::video);
}

EditorPageIdentity pageIdentity(const MediaEditorModel& media) {
  const std::uint64_t file = media.mediaId->value_or(0);
  // The row is part of the identity: the same file in rows 2 and 5 makes two pages, and so does
  // another file in the same row.
  if (media.row()) return {EditorPageIdentity::PlaylistRow{*media.row(), file}};
  return {EditorPageIdentity::LibraryFile{file}};
}

EditorPageAddState pageAddState(const MediaEditorModel& media, const PlaylistTarget& target) {
  // Without a file there is nothing to add, so no control is offered.
  return EditorPageAddState::derive(media.addToPlaylistHidden(), /*excluded=*/!media.mediaId(),
                                    media.addToPlaylistTitle(), media.addToPlaylistRefusal(), target);
}

std::vector<EditorPageMenuItem> pageMenu(const MediaEditorModel& media, const PlaylistTarget& target) {
  if (!media.addToPlaylistHidden()) return {};
  return EditorPageMenu::items(std::nullopt, {}, target.displayName());
}

}  // namespace qlm
