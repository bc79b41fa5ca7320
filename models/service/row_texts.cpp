/*
 * Turns a playlist item's state into the words, icon name and badge of its row. One lookup by item
 * kind, and for media by the file's kind, feeds both the icon and the first word of the meta line,
 * so the two agree. For video, the playhead found among the live layers goes into videoMeta, whose
 * result metaText then takes in. Nothing is kept between calls; the clock comes in as an argument.
 */
#include "models/service/row_texts.h"

#include <algorithm>

#include "models/live/editing/service_list_editing.h"
#include "models/live/readouts/audience_playhead.h"
#include "models/live/readouts/video_texts.h"
#include "models/media/media_stem.h"
#include "platform/strings.h"

namespace qlm::ServiceRowText {
namespace {

struct KindWords {
  const char* name;
  const char* icon;
};

// A missing row reads "Media" and a row of another kind "File"; both take the plain file icon.
KindWords wordsOf(const std::optional<MediaRow>& media) {
  if (!media) return {"Media", "file"};
  switch (media->kind) {
    case pb::MediaItem::MEDIA_KIND_IMAGE: return {"Still", "media-picture"};
    case pb::MediaItem::MEDIA_KIND_VIDEO: return {"Video", "media-video"};
    case pb::MediaItem::MEDIA_KIND_AUDIO: return {"Audio", "media-audio"};
    default: return {"File", "file"};
  }
}

KindWords wordsOf(pb::ItemKind kind, const std::optional<MediaRow>& media) {
  switch (kind) {
    case pb::ITEM_KIND_SONG: return {"Song", "song"};
    case pb::ITEM_KIND_SCRIPTURE: return {"Passage", "passage"};
    case pb::ITEM_KIND_SHOW: return {"Show", "custom-slides"};
    case pb::ITEM_KIND_MEDIA: return wordsOf(media);
    case pb::ITEM_KIND_HEADER: return {"Header", ""};
    case pb::ITEM_KIND_PLACEHOLDER: return {"Not set", "placeholder"};
    default: return {"Item", "item"};
  }
}

}  // namespace

QString iconElement(pb::ItemKind kind, const std::optional<MediaRow>& media) {
  return wordsOf(kind, media).icon;
}

QString title(const ServiceListItemNode& item) {
  // Only media titles are tidied as file stems; elsewhere a hint wins over the item's own title.
  if (item.kind == pb::ITEM_KIND_MEDIA) return prettifiedMediaStem(item.title);
  return item.hint.value_or(item.displayTitle());
}

QString metaText(const ServiceListItemNode& item, const std::optional<MediaRow>& media,
                 const std::optional<VideoRowMeta>& video) {
  QStringList parts{wordsOf(item.kind, media).name};
  if (item.songMaxLines() != 0) parts << ServiceListEditing::songMaxLinesTitle(item.songMaxLines());
  if (video) parts << video->text;
  // The slides of a media item are not counted, so a still with one slide reads "Still", not
  // "Still · 1".
  if (item.kind != pb::ITEM_KIND_MEDIA && !item.slides.empty()) parts << QString::number(item.slides.size());
  return joinNonEmpty(parts);
}

QString liveBadgeText(bool isCurrent, bool isNext, std::optional<int> slideIndex, int slideCount) {
  if (!isCurrent) return isNext ? "Next" : "";
  // The index counts from zero, so 0 with 12 slides reads "1 of 12"; a single slide needs no
  // count.
  return slideIndex && slideCount > 1 ? qformat("On air · {} of {}", *slideIndex + 1, slideCount) : "On air";
}

QString thumbnailText(const ServiceListItemNode& item) {
  constexpr int longest = 38;
  const QString line = item.slides.empty() ? QString() : item.slides.front().firstLine.section('\n', 0, 0);
  // The cut is in UTF-16 units and applies to the slide's line only; the title stands in at full
  // length.
  return line.isEmpty() ? item.title : line.left(longest);
}

std::optional<VideoPlayhead> onAirPlayhead(const ServiceListItemNode& item,
                                           const std::vector<LiveLayerSnapshot>& layers) {
  return item.mediaId ? audiencePlayhead(layers, item.mediaId) : std::nullopt;
}

std::optional<VideoRowMeta> videoMeta(const ServiceListItemNode& item, const std::optional<MediaRow>& media,
                                      const std::optional<VideoPlayhead>& playhead, std::uint64_t nowNs) {
  // This comes before the check on the media row, so a video on air has its text even while that
  // row is missing. A playhead that gives no text falls through to the file's length.
  if (const auto text = playhead ? VideoTime::onAir(*playhead, nowNs) : std::nullopt) {
    return VideoRowMeta{*text, playhead->isSoon(nowNs), playhead->fraction(nowNs)};
  }
  if (!media || media->kind != pb::MediaItem::MEDIA_KIND_VIDEO) return std::nullopt;
  return VideoRowMeta{VideoItem::meta(item.mediaRef, media->durationNs)};
}

}  // namespace qlm::ServiceRowText
