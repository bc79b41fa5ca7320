// From domain slides to the labelled, themed and drawn slides that go on air. Pure: any thread.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_store {

// What a media item is called while the catalogue has no row for it.
inline constexpr std::string_view missing_media_title = "Missing media";

// The pixel size of a media file, when it is known.
using DimensionsLookup = std::function<std::optional<qlm_domain::Dimensions>(qlm_domain::MediaId)>;

// What all the slides of one deck are drawn with. The theme must outlive it.
struct DeckLook {
  const qlm_domain::ResolvedTheme& theme;
  // Left empty, no size is known.
  DimensionsLookup dimensions;
  // Layouts apply to a show's own slides, not to those derived from lyrics or scripture.
  qlm_domain::Arrange arrange = qlm_domain::Arrange::No;
  // A show's style.
  qlm_domain::StyleOverride style;
};

[[nodiscard]] qlm_domain::ResolvedSlide carried(const qlm_domain::Slide& slide,
                                                std::optional<qlm_domain::Label> label, const DeckLook& look);
// A slide without a label of its own is called by its place: "Slide 3".
[[nodiscard]] std::vector<qlm_domain::ResolvedSlide> labelled(std::span<const qlm_domain::Slide> slides,
                                                              const DeckLook& look);
// Each is called by the reference, with "(2/3)" when there are several.
[[nodiscard]] std::vector<qlm_domain::ResolvedSlide> scripture_labels(
    std::span<const qlm_domain::VerseSlide> slides, std::string_view reference, const DeckLook& look);

// The id of a media item's one slide.
[[nodiscard]] qlm_domain::SlideId media_slide_id(qlm_domain::MediaId media);

}  // namespace qlm_store
