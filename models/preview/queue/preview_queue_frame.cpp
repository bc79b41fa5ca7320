/*
 * Turns a media item into a selection of the preview panes and keeps it up to date. A pick from
 * the playlist or the library goes to `show`, which publishes the silent video, selects the
 * picture at hand and selects again when the loader delivers or refuses one. `pick_` remembers the
 * item for later refreshes until something else is selected. The backdrop methods work apart from
 * this, from the background media of the preview pane.
 */
#include "models/preview/queue/preview_queue_frame.h"

#include <QScopedValueRollback>

#include "models/media/media_thumbnail_loader.h"
#include "models/preview/queue/preview_queue_media_model.h"

namespace qlm {
namespace {

bool isPlayableVideo(const MediaRow& row) {
  return row.kind == pb::MediaItem::MEDIA_KIND_VIDEO && row.isPlayable();
}

}  // namespace

PreviewQueueFrame::PreviewQueueFrame(PreviewPanesModel& panes, PreviewQueueMediaModel& media,
                                     MediaThumbnailLoader& thumbnails)
    : panes_(panes), media_(media), thumbnails_(thumbnails) {
  // A selection that does not come from `select` ends the pick: its picture is no longer awaited
  // and its video is withdrawn.
  panes.selected.connect(this, [this] {
    if (isSelecting_) return;
    pick_.reset();
    awaiting_.reset();
    quietVideo = std::nullopt;
  });
}

void PreviewQueueFrame::showPlaylistMedia(const QString& name, std::optional<std::uint64_t> mediaId,
                                          const VideoItem::Reference& item) {
  const std::optional<MediaRow> row = mediaId ? media_.row(*mediaId) : std::nullopt;
  // This bypasses `select`, so the listener above also clears an earlier pick, which must not be
  // refreshed over the bare title.
  if (!row) return panes_.select(Preview::Picture{.title = name});
  show({.title = name, .media = row->media, .isFromPlaylist = true, .item = item}, *row);
}

void PreviewQueueFrame::pickLibraryMedia(const MediaRow& row) {
  show({.title = row.name, .media = row.media}, row);
}

void PreviewQueueFrame::followPlaylistItem(std::optional<std::uint64_t> mediaId,
                                           const VideoItem::Reference& item) {
  // An item without media never matches, and a library pick is left alone because it has no trim.
  if (!pick_ || !pick_->isFromPlaylist || mediaId != pick_->media) return;
  // Stored in the pick as well, so that a later `refreshPlay` uses the new trim.
  pick_->item = item;
  // Only the player's stretch and badge follow; the picture that the pane holds stays.
  if (const auto row = media_.row(pick_->media)) quietVideo = videoOf(*pick_, *row);
}

void PreviewQueueFrame::refreshPlay() {
  if (!pick_) return;
  // `show` assigns `pick_`, so it is given a copy rather than a reference into it.
  if (const auto row = media_.row(pick_->media)) show(Pick(*pick_), *row);
}

void PreviewQueueFrame::show(const Pick& pick, const MediaRow& row) {
  // While a forgotten picture is made again, the pane keeps the one that it has.
  const QImage kept = pick_ && pick_->media == pick.media ? panes_.previewPane.image() : QImage();
  pick_ = pick;
  // Replacing the context destroys the one that an earlier picture's callbacks were tied to.
  awaiting_ = std::make_unique<QObject>();
  quietVideo = videoOf(pick, row);

  const auto showImage = [this, pick, row](const QImage& image) {
    select(pick, row, PreviewPicture::of(row, image));
  };
  // Kinds without a picture, such as audio or a missing file, are shown at once and nothing is
  // fetched.
  if (!PreviewPicture::of(row).awaitsPicture()) return showImage({});
  const QImage cached = thumbnails_.thumbnail(row, maxPixel, awaiting_.get(), showImage);
  showImage(cached.isNull() ? kept : cached);
  if (!cached.isNull()) return;
  thumbnails_.whenRefused(row, maxPixel, awaiting_.get(), [this, pick, row] {
    select(pick, row, {.kind = PreviewPicture::Kind::unreadable, .media = row.media});
  });
}

void PreviewQueueFrame::select(const Pick& pick, const MediaRow& row, const PreviewPicture& picture) {
  // Without the flag the constructor's listener would reset the pick, its context and its video in
  // the middle of `show`, which still needs `awaiting_` after its first selection.
  const QScopedValueRollback selecting(isSelecting_, true);
  panes_.select(Preview::Picture{pick.title, row.detail, picture});
}

std::optional<QuietVideo> PreviewQueueFrame::videoOf(const Pick& pick, const MediaRow& row) const {
  if (!isPlayableVideo(row)) return std::nullopt;
  QuietVideo video{.media = row.media,
                   .url = thumbnails_.url(row),
                   .inPointNs = pick.item ? pick.item->in_point_ns() : 0,
                   .lengthNs = VideoItem::lengthNs(pick.item, row.durationNs)};
  // A library item is badged with its whole length, or not at all while its duration is 0.
  if (pick.isFromPlaylist) {
    video.badge = VideoItem::meta(pick.item, row.durationNs);
  } else if (row.durationNs != 0) {
    video.badge = VideoTime::clock(row.durationNs);
  }
  return video;
}

std::optional<MediaRow> PreviewQueueFrame::backdropRow() const {
  const std::uint64_t media = panes_.previewPane.backgroundMedia();
  return media == 0 ? std::nullopt : media_.row(media);
}

QImage PreviewQueueFrame::backdropPicture() const {
  const auto row = backdropRow();
  return row ? thumbnails_.picture(*row, maxPixel) : QImage();
}

QString PreviewQueueFrame::backdropClip() const {
  const auto row = backdropRow();
  return row && isPlayableVideo(*row) ? thumbnails_.url(*row) : QString();
}

}  // namespace qlm
