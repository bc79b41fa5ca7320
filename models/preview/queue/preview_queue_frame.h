// Puts media items in the preview pane: fetches the picture, offers a playable video to the silent
// player, and follows the item's state for as long as it stays selected. It also finds what lies under
// a previewed slide. PreviewQueueModel owns it. Main thread only.
#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "models/live/readouts/video_texts.h"
#include "models/media/quiet_player_model.h"
#include "models/preview/preview_panes_model.h"

namespace qlm {

class MediaThumbnailLoader;
class PreviewQueueMediaModel;

class PreviewQueueFrame final : public QObject {
 public:
  static constexpr int maxPixel = 512;

  PreviewQueueFrame(PreviewPanesModel& panes, PreviewQueueMediaModel& media,
                    MediaThumbnailLoader& thumbnails);

  // Lives exactly as long as the selection that it was made for.
  Published<std::optional<QuietVideo>> quietVideo;

  // A playlist's media item, trimmed as the playlist trims it.
  void showPlaylistMedia(const QString& name, std::optional<std::uint64_t> mediaId,
                         const VideoItem::Reference& item);
  void pickLibraryMedia(const MediaRow& row);
  // The playlist changed the item that is shown: its trim and what it does when it ends.
  void followPlaylistItem(std::optional<std::uint64_t> mediaId, const VideoItem::Reference& item);
  // Shows the selected item as the catalogue has it now.
  void refreshPlay();

  // The wall's background under the previewed slide: its picture, and its file if it is a playable video.
  [[nodiscard]] QImage backdropPicture() const;
  [[nodiscard]] QString backdropClip() const;

 private:
  struct Pick {
    QString title;
    std::uint64_t media = 0;
    bool isFromPlaylist = false;
    VideoItem::Reference item;
  };

  void show(const Pick& pick, const MediaRow& row);
  void select(const Pick& pick, const MediaRow& row, const PreviewPicture& picture);
  [[nodiscard]] std::optional<QuietVideo> videoOf(const Pick& pick, const MediaRow& row) const;
  [[nodiscard]] std::optional<MediaRow> backdropRow() const;

  PreviewPanesModel& panes_;
  PreviewQueueMediaModel& media_;
  MediaThumbnailLoader& thumbnails_;
  std::optional<Pick> pick_;
  // The context of the picture that is on its way for the pick.
  std::unique_ptr<QObject> awaiting_;
  bool isSelecting_ = false;
};

}  // namespace qlm
