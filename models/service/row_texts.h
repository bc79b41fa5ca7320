// The words and icon names of a playlist item's row. Pure.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/live_state.h"
#include "models/live/outline/nodes.h"
#include "models/media/media_row.h"

namespace qlm::ServiceRowText {

struct VideoRowMeta {
  QString text;
  // It ends within ten seconds.
  bool isSoon = false;
  // How much has played, while it is on air.
  std::optional<double> fraction;
};

// Empty for a header.
[[nodiscard]] QString iconElement(pb::ItemKind kind, const std::optional<MediaRow>& media);
[[nodiscard]] QString title(const ServiceListItemNode& item);
// "Song · 2 lines · 6"
[[nodiscard]] QString metaText(const ServiceListItemNode& item, const std::optional<MediaRow>& media,
                               const std::optional<VideoRowMeta>& video = {});
// "On air · 1 of 12", "Next" or nothing.
[[nodiscard]] QString liveBadgeText(bool isCurrent, bool isNext, std::optional<int> slideIndex,
                                    int slideCount);
// What stands on a tile until its picture has been drawn.
[[nodiscard]] QString thumbnailText(const ServiceListItemNode& item);

[[nodiscard]] std::optional<VideoPlayhead> onAirPlayhead(const ServiceListItemNode& item,
                                                         const std::vector<LiveLayerSnapshot>& layers);
[[nodiscard]] std::optional<VideoRowMeta> videoMeta(const ServiceListItemNode& item,
                                                    const std::optional<MediaRow>& media,
                                                    const std::optional<VideoPlayhead>& playhead,
                                                    std::uint64_t nowNs);

}  // namespace qlm::ServiceRowText
