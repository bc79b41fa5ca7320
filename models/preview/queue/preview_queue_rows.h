// The cards of the preview queue, and how those of a playlist item are derived. Plain values and pure
// functions, apart from the outline that says what is on air.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/outline/nodes.h"

namespace qlm {

class ServiceOutline;

struct PreviewQueueRow {
  enum class Shape : std::uint8_t {
    text,
    media,
    unset,  // A placeholder that holds nothing yet.
  };
  enum class Badge : std::uint8_t { none, live, next };

  Shape shape = Shape::text;
  // A slide's label, or the name of the media item or placeholder.
  QString label;
  // Up to two lines of a slide's words.
  QString body;
  Badge badge = Badge::none;
  int itemIndex = 0;
  // Unset when the card stands for the whole item.
  std::optional<int> slideIndex;
  std::optional<RowColor> labelColor;
  std::optional<std::uint64_t> mediaId;
  // Shown before the label of a playlist's slide.
  std::optional<int> number;
  bool repeatsLabel = false;

  [[nodiscard]] bool isUnset() const { return shape == Shape::unset; }
  // The label, which for a placeholder goes on to say "Not set".
  [[nodiscard]] QString caption() const;

  bool operator==(const PreviewQueueRow&) const = default;
};

namespace PreviewQueueRows {

[[nodiscard]] std::vector<PreviewQueueRow> rows(const ServiceListItemNode& item,
                                                const ServiceOutline& outline);
// The card on air, or else the first.
[[nodiscard]] std::optional<int> autoSelectedIndex(const std::vector<PreviewQueueRow>& rows);
// The item that an advance reaches after this one, or null.
[[nodiscard]] ServiceItem then(const ServiceListItemNode& item, const ServiceItems& items);
// A media file's name made readable, or else the display title.
[[nodiscard]] QString title(const ServiceListItemNode& item);
// "Preview Queue · Amazing Grace · 4 slides"
[[nodiscard]] QString caption(const ServiceItem& item);

}  // namespace PreviewQueueRows

}  // namespace qlm
