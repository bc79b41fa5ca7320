/*
 * Sorts a media row into one kind of picture through a chain of tests in which the first match
 * wins.
 */
#include "models/preview/preview_picture.h"

#include "models/media/media_row.h"

namespace qlm {

PreviewPicture PreviewPicture::of(const MediaRow& row, const QImage& image) {
  const std::uint64_t media = row.media;
  // Audio is tested before the file's state, so a missing audio item still comes out as audio with
  // its duration.
  if (row.kind == pb::MediaItem::MEDIA_KIND_AUDIO) {
    return {.kind = Kind::audio, .media = media, .duration = row.detailDuration};
  }
  if (row.status == pb::MediaItem::MEDIA_STATUS_MISSING) return {.kind = Kind::missing, .media = media};
  if (row.isChecking()) return {.kind = Kind::checking, .media = media};
  if (row.cantPlay()) return {.kind = Kind::cantPlay, .media = media, .reason = row.playReason};
  if (row.isOptimizing()) {
    return {.kind = Kind::optimizing, .media = media, .image = image, .percent = row.optimizePercent()};
  }
  if (row.playState == pb::MediaPlayability::STATE_MAY_STUTTER && !row.stutterCleared) {
    return {.kind = Kind::mayStutter,
            .media = media,
            .image = image,
            .reason = row.playReason,
            .offersOptimize = row.offersOptimize()};
  }
  // The image may be null here; `awaitsPicture` then tells the caller to fetch one.
  return {.media = media, .image = image};
}

}  // namespace qlm
