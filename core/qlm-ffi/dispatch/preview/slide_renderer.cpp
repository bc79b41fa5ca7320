/*
 * Draws slides of a resolved deck to PNG, for the audience or the stage. Each path loads fonts,
 * gathers posters for the clips, and passes rasterise a builder that lays out the scene; rasterise
 * then publishes glyph pages, lends media and calls the preview registry. Only audience slides go
 * through the preview cache. Loans are held by the renderer, so drawing several slides with one
 * instance reuses the media they share.
 */
#include "core/qlm-ffi/dispatch/preview/slide_renderer.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/preview/cache/slide_key.h"
#include "core/qlm-ffi/dispatch/preview/services.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-frame/frame_registry.h"

namespace qlm_ffi {

using namespace qlm_domain;
namespace preview = qlm_live::preview;

SlideRenderer::SlideRenderer(LiveDispatcher& core, Dimensions size)
    : core_(core), size_(size), engine_(core.fonts()) {}

std::string SlideRenderer::render_slide(const AudiencePreview& preview, std::uint32_t index,
                                        const qlm_live::LiveBackdrop& backdrop) {
  const auto& [deck, cached_as] = preview;
  const ResolvedSlide& slide = deck.slides.at(index);
  // The default backdrop means the slide keeps its own background.
  const bool on_own_background = backdrop == qlm_live::LiveBackdrop{};
  // Goes before the cache lookup, because the entry's name is worked out from the fonts as well as
  // from the deck.
  load_fonts(core_, deck, index);

  PreviewCache& cache = core_.previews().cache;
  std::optional<EntryName> entry;
  // An entry exists only for a picture that can be drawn again the same: from a saved source, on
  // its own background, with nothing that moves with time. A hit returns before any poster is
  // looked for.
  if (cached_as && on_own_background && !changes_with_time(slide)) {
    entry = entry_of(*cached_as, deck, index, size_, *core_.fonts());
    if (auto png = cache.lookup(*cached_as, *entry)) return std::move(*png);
  }

  const ResolvedTheme theme = on_own_background ? theme_under(deck, index) : backdrop.under(deck.theme);
  const std::set<MediaId> clips = clips_of(theme, slide.elements);
  const Posters posters = clip_posters(core_, clips);
  // The picture is transparent when a media item plays beneath it, and compressed only when there
  // is a cache entry it might be stored under.
  Rasterised picture = rasterise(
      [&](qlm_text::TextLayout& layout) {
        return preview::build(view_of(deck, live_facts(core_)), index, theme, size_, lookups(posters),
                              layout);
      },
      std::holds_alternative<MediaId>(backdrop.shows), posters, entry.has_value());

  // A placeholder for a poster that is yet to come must not be kept.
  const bool settled = std::ranges::all_of(clips, [&](MediaId clip) {
    // A refused clip counts as settled, since no poster is expected for it. One with neither
    // poster nor refusal may still get its poster later, so the picture is returned but not
    // stored.
    return posters.contains(qlm_live::poster_id(clip)) || core_.previews().clip_stills->was_refused(clip);
  });
  if (entry && picture.complete && settled) cache.store(*cached_as, *entry, picture.png);
  return std::move(picture.png);
}

std::string SlideRenderer::render_stage_slide(const StagePreview& preview, std::uint32_t index) {
  core_.live().fonts.load_for_stage(preview.stage_theme);
  load_fonts(core_, preview.deck, index);
  // No elements are passed, so only the background of the stage theme can ask for a poster here.
  const Posters posters = clip_posters(core_, clips_of(preview.stage_theme, {}));
  preview::LiveFacts facts = live_facts(core_);
  // A sample clock replaces the live one.
  if (preview.sample_clock) facts.clock = preview.sample_clock;
  const auto build = [&](qlm_text::TextLayout& layout) {
    return preview::build_stage(view_of(preview.deck, facts), index, preview.stage_theme,
                                preview.stage_theme_id, size_, lookups(posters), layout);
  };
  return rasterise(build, /*transparent=*/false, posters, /*kept=*/false).png;
}

std::string SlideRenderer::render(const PreviewDeck& deck, std::uint32_t index) {
  return qlm_base::match(
      deck, [&](const AudiencePreview& preview) { return render_slide(preview, index); },
      [&](const StagePreview& preview) { return render_stage_slide(preview, index); });
}

// The scene is built first, since only then are its glyph pages and media known. Both must be in
// the resource table before the registry is called, because the frame only refers to them.
Rasterised SlideRenderer::rasterise(const SceneBuilder& build, bool transparent, const Posters& posters,
                                    bool kept) {
  // A new atlas for each picture, so the pages published below are those this scene's text needed.
  qlm_text::AtlasCache atlas;
  qlm_text::AtlasLayout layout(engine_, atlas);
  const auto built = build(layout);
  if (!built) throw CommandError::not_found("render_preview: the slide is past the deck");

  for (const qlm_text::SharedPage& page : atlas.published()) core_.frames()->resources()->publish(page);
  const bool complete = lend_media_of(built->scene, posters);
  try {
    return {core_.previews().registry->rasterise({built->scene, built->output, built->clock_ns, transparent, kept}),
            complete};
  } catch (const RasteriseError& error) {
    throw QlmError(ErrorKind::internal, fmt::format("render_preview: {}", error.what()));
  }
}

// The first lookup refers to `posters` without copying it, so the map must outlive the result.
preview::MediaLookups SlideRenderer::lookups(const Posters& posters) const {
  return {[&posters](MediaId clip) { return posters.contains(qlm_live::poster_id(clip)); },
          [this](MediaId media) { return media_kind_of(core_, media); }};
}

// Gathers video elements that name a media item, and the background if it is a video. The set
// keeps a clip used twice from being handled twice.
std::set<MediaId> SlideRenderer::clips_of(const ResolvedTheme& theme,
                                          std::span<const Element> elements) const {
  std::set<MediaId> clips;
  for (const Element& element : elements) {
    if (const auto* video = std::get_if<VideoElement>(&element); video != nullptr && video->media)
      clips.insert(video->media);
  }
  const auto* background = std::get_if<MediaContent>(&theme.background);
  // An item that is not in the library has no kind, compares unequal to Video and is left out.
  if (background != nullptr && media_kind_of(core_, background->media) == MediaKind::Video)
    clips.insert(background->media);
  return clips;
}

// Drops loans the new scene does not ask for, then lends what is missing. The result is false if
// anything could not be had, which keeps the picture out of the cache.
bool SlideRenderer::lend_media_of(const qlm_live::SceneSnapshot& scene, const Posters& posters) {
  const auto demand = qlm_live::media_demand(scene);
  std::erase_if(loans_, [&](const auto& loan) {
    return std::ranges::find(demand, loan.first, &qlm_live::MediaDemand::media) == demand.end();
  });
  bool complete = true;
  for (const qlm_live::MediaDemand& wanted : demand) {
    // Still lent from an earlier slide, so it is neither decoded nor lent again.
    if (loans_.contains(wanted.media)) continue;
    auto resource = preview_resource(core_, wanted, posters);
    // A failed item is not recorded, so the next scene that wants it tries again.
    if (resource) loans_.emplace(wanted.media, core_.frames()->resources()->lend_media(std::move(*resource)));
    complete &= resource.has_value();
  }
  return complete;
}

}  // namespace qlm_ffi
