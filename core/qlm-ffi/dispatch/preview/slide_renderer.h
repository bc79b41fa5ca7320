// Draws slides into PNGs of one size. One serves one request, on that request's thread, with none of
// the dispatcher's locks held. A picture that consecutive slides share is decoded once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/qlm-ffi/dispatch/preview/decks.h"
#include "core/qlm-ffi/dispatch/preview/preview_media.h"
#include "core/qlm-frame/resource_table.h"
#include "core/qlm-live/stage/backdrop.h"

namespace qlm_ffi {

struct Rasterised {
  std::string png;
  // False when it was drawn without some of its media.
  bool complete = true;
};

class SlideRenderer {
 public:
  using SceneBuilder = std::function<std::optional<qlm_live::preview::PreviewScene>(qlm_text::TextLayout&)>;

  SlideRenderer(LiveDispatcher& core, qlm_domain::Dimensions size);

  // `index` is in the deck. Over a backdrop that is a file, the picture is transparent.
  std::string render_slide(const AudiencePreview& preview, std::uint32_t index,
                           const qlm_live::LiveBackdrop& backdrop = {});
  std::string render_stage_slide(const StagePreview& preview, std::uint32_t index);
  std::string render(const PreviewDeck& deck, std::uint32_t index);

  // The builder lays text out on an atlas that lasts for this one picture. A picture that will not
  // be kept, only answered, is written uncompressed.
  Rasterised rasterise(const SceneBuilder& build, bool transparent = false, const Posters& posters = {},
                       bool kept = true);

 private:
  [[nodiscard]] qlm_live::preview::MediaLookups lookups(const Posters& posters) const;
  [[nodiscard]] std::set<qlm_domain::MediaId> clips_of(const qlm_domain::ResolvedTheme& theme,
                                                       std::span<const qlm_domain::Element> elements) const;
  // False when any of it could not be lent.
  bool lend_media_of(const qlm_live::SceneSnapshot& scene, const Posters& posters);

  LiveDispatcher& core_;
  qlm_domain::Dimensions size_;
  qlm_text::LayoutEngine engine_;
  std::map<qlm_domain::MediaId, qlm_frame::MediaLoan> loans_;
};

}  // namespace qlm_ffi
