/*
 * Turns a playlist item into the cards that the queue shows for it, and names the item for the
 * pane's heading. The kind of the item decides first: a header has no cards, a placeholder has one
 * unset card, media and items without slides have one card for the whole item, and the rest have
 * one for each slide. The outline is asked only for the live and next badges.
 */
#include "models/preview/queue/preview_queue_rows.h"

#include <algorithm>

#include "models/live/outline/service_outline.h"
#include "models/media/media_stem.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using Badge = PreviewQueueRow::Badge;
using Shape = PreviewQueueRow::Shape;

// Takes a slide or a whole item. Live is tested first and wins should a node be both.
Badge badgeOf(const auto& node, const ServiceOutline& outline) {
  if (outline.isCurrent(node)) return Badge::live;
  return outline.isNext(node) ? Badge::next : Badge::none;
}

// An empty hint counts as none, so the card never loses its name.
PreviewQueueRow unsetRow(const ServiceListItemNode& item) {
  const bool hasHint = item.hint && !item.hint->isEmpty();
  return {.shape = Shape::unset,
          .label = hasHint ? *item.hint : item.displayTitle(),
          .itemIndex = item.itemIndex};
}

std::vector<PreviewQueueRow> slideRows(const ServiceListItemNode& item, const ServiceOutline& outline) {
  std::vector<PreviewQueueRow> rows;
  for (const ServiceListSlideNode& slide : item.slides) {
    // Verse numbers come before the slide's own label, and the item's title stands in when there
    // is neither.
    const QString label =
        slide.verses.isEmpty() ? slide.labelText.value_or(item.displayTitle()) : slide.verses;
    // `rows.back()` is read before the new card is added, so it is the card before this one.
    // Labels A, A, B give false, true, false for `repeatsLabel`. Slide indices start at 0 and the
    // numbers shown at 1.
    rows.push_back({.label = label,
                    .body = joinNonEmpty({slide.firstLine, slide.secondLine}, "\n"),
                    .badge = badgeOf(slide, outline),
                    .itemIndex = slide.itemIndex,
                    .slideIndex = slide.slideIndex,
                    .labelColor = slide.chipColor,
                    .number = slide.slideIndex + 1,
                    .repeatsLabel = !rows.empty() && rows.back().label == label});
  }
  return rows;
}

}  // namespace

QString PreviewQueueRow::caption() const { return isUnset() ? label + " · Not set" : label; }

namespace PreviewQueueRows {

std::vector<PreviewQueueRow> rows(const ServiceListItemNode& item, const ServiceOutline& outline) {
  if (item.isHeader()) return {};
  if (item.kind == pb::ITEM_KIND_PLACEHOLDER) return {unsetRow(item)};
  const bool isMedia = item.kind == pb::ITEM_KIND_MEDIA;
  if (!isMedia && !item.slides.empty()) return slideRows(item, outline);
  return {{.shape = isMedia ? Shape::media : Shape::text,
           .label = title(item),
           .badge = badgeOf(item, outline),
           .itemIndex = item.itemIndex,
           .mediaId = isMedia ? item.mediaId : std::nullopt}};
}

// A card badged next isn't looked for: without a live card the choice falls to index 0, and an
// empty list gives no index at all.
std::optional<int> autoSelectedIndex(const std::vector<PreviewQueueRow>& rows) {
  if (rows.empty()) return std::nullopt;
  const auto live = std::ranges::find(rows, Badge::live, &PreviewQueueRow::badge);
  return live == rows.end() ? 0 : static_cast<int>(live - rows.begin());
}

ServiceItem then(const ServiceListItemNode& item, const ServiceItems& items) {
  return item.isSkippable() || !item.advanceItemIndex ? nullptr : itemAt(items, *item.advanceItemIndex);
}

QString title(const ServiceListItemNode& item) {
  return item.kind == pb::ITEM_KIND_MEDIA ? prettifiedMediaStem(item.title) : item.displayTitle();
}

QString caption(const ServiceItem& item) {
  const QString heading = "Preview Queue";
  if (!item || item->isHeader()) return heading;
  if (item->kind == pb::ITEM_KIND_PLACEHOLDER) return joinNonEmpty({heading, unsetRow(*item).caption()});
  // Media is captioned by name alone, and an item without slides shows no count. `joinNonEmpty`
  // leaves out the empty part.
  const bool countsSlides = item->kind != pb::ITEM_KIND_MEDIA && !item->slides.empty();
  return joinNonEmpty(
      {heading, title(*item), countsSlides ? counted(std::ssize(item->slides), "slide") : ""});
}

}  // namespace PreviewQueueRows

}  // namespace qlm
