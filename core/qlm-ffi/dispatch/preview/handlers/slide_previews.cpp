/*
 * Answers requests for still pictures of slides, singly or in batches, as PNG bytes. Both handlers
 * check the request, resolve the document it names into a PreviewDeck, hold the slide index
 * against that deck, and only then draw through a SlideRenderer. The single request can also vary
 * the picture with a layout override, left-out elements or the live background, and those steps
 * change the resolved deck in place before it is drawn. What is refused here leaves as a
 * CommandError.
 */
#include <fmt/format.h>

#include "core/qlm-base/saturating.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/preview/checks.h"
#include "core/qlm-ffi/dispatch/preview/routes.h"
#include "core/qlm-ffi/dispatch/preview/slide_renderer.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_live::LiveBackdrop;
using qlm_store::DocKind;
using qlm_store::DocumentKey;

constexpr std::string_view single_label = "RenderPreview";
constexpr std::string_view batch_label = "RenderPreviews";
// Counts requested indices, not distinct slides: 64 pass, 65 are refused, and a repeated index
// counts each time.
constexpr int largest_batch = 64;

// Every alternative of the variant has a `deck` member, so one generic lambda serves them all. A
// count too large for 32 bits is clamped to the maximum rather than wrapped.
std::uint32_t slide_count(const PreviewDeck& preview) {
  return std::visit(
      [](const auto& held) { return qlm_base::saturating_cast<std::uint32_t>(held.deck.slides.size()); },
      preview);
}

// The two requests name their deck with the same fields.
DeckRequest deck_request(const auto& request, DocumentKey document, std::string_view label) {
  // An arrangement that was not sent stays nullopt, which keeps it apart from one sent with its
  // default value. `expected_item` is not filled in here; single_deck adds it.
  return {.document = document,
          .label = label,
          .arrangement = request.has_arrangement() ? std::optional(request.arrangement()) : std::nullopt,
          .item = request.item_index(),
          .theme_playlist = PlaylistId(request.theme_playlist())};
}

PreviewDeck resolve_deck(LiveDispatcher& core, const auto& request, const DeckRequest& wanted) {
  // The theme test comes first, so a theme is drawn as a theme whatever role the request names.
  if (wanted.document.kind == DocKind::Theme) {
    return theme_preview(core, wanted, request.theme_sample(), MediaId(request.background_media()));
  }
  if (is_stage(request.role(), wanted.label)) return stage_preview_deck(core, wanted);
  return preview_deck(core, wanted);
}

// Zero means that no trial background was asked for, and passes for any document. Another id is
// refused unless the document is a theme, because resolve_deck hands the id on for themes only and
// would otherwise drop it without a word.
void check_trial_background(std::uint64_t media, DocumentKey document, std::string_view label) {
  if (media == 0 || document.kind == DocKind::Theme) return;
  throw CommandError::invalid_arg(fmt::format(
      "{}: background_media {} names a theme's background, and the document is not a theme", label, media));
}

// A payload is refused as unimplemented, while a request with neither payload nor document is an
// invalid argument, so the caller can tell the two apart.
DocumentKey source_of(const pb::RenderPreviewRequest& request) {
  if (request.has_payload()) {
    throw CommandError::unimplemented(
        "render_preview: this build previews documents in the library, not a serialized payload");
  }
  if (!request.has_document()) throw CommandError::invalid_arg("RenderPreview carries no source");
  return document_key(request, single_label);
}

// Each variation applies to some kinds of document only.
void check_variations(const pb::RenderPreviewRequest& request, DocumentKey document) {
  check_trial_background(request.background_media(), document, single_label);
  if (request.has_expected_item() && document.kind != DocKind::Playlist) {
    throw CommandError::invalid_arg(
        fmt::format("RenderPreview: expected_item names an item of a playlist, and this is {}",
                    info_of(document.kind).noun));
  }
  // render_preview answers themes, layout overrides and stage pictures before it reaches
  // leave_out, so without this refusal the named elements would simply be drawn.
  if (!request.leave_out_elements().empty() &&
      (document.kind == DocKind::Theme || request.has_layout() || is_stage(request.role(), single_label))) {
    throw CommandError::invalid_arg(
        "RenderPreview: leave_out_elements names the boxes of a document's slide for the audience, with no "
        "layout override");
  }
  // single_deck takes its layout branch without looking at the kind or the role. This check is
  // what makes it right to read the document's id there as a ShowId.
  if (request.has_layout() && (document.kind != DocKind::Show || is_stage(request.role(), single_label))) {
    throw CommandError::invalid_arg("RenderPreview: a layout override draws a show's slide for the audience");
  }
}

// A layout override goes straight to layout_preview_deck, so the request's arrangement, item and
// theme playlist have no effect on it. Every other request goes through resolve_deck.
PreviewDeck single_deck(LiveDispatcher& core, const pb::RenderPreviewRequest& request, DocumentKey document) {
  if (request.has_layout()) {
    const auto layout = qlm_proto::optional_enum_field<LayoutKind>(request.layout(), "layout");
    return layout_preview_deck(core, named_id<ShowId>(document.id), request.slide_index(), layout);
  }
  DeckRequest wanted = deck_request(request, document, single_label);
  // A pointer into the request, not a copy, so the request must outlive `wanted`.
  if (request.has_expected_item()) wanted.expected_item = &request.expected_item();
  return resolve_deck(core, request, wanted);
}

// Changes the slide inside the resolved deck. The index is used unchecked, so require_slide must
// have passed first.
void leave_out(AudiencePreview& preview, const pb::RenderPreviewRequest& request) {
  if (request.leave_out_elements().empty()) return;
  const auto left = preview.deck.slides[request.slide_index()].leave_out(
      qlm_proto::to_vector(request.leave_out_elements()));
  // The error value is the element that could not be left out, and it goes into the message.
  if (!left) {
    throw CommandError::not_found(
        fmt::format("RenderPreview: element {} of slide {} draws nothing to leave out", left.error(),
                    request.slide_index()));
  }
  // The slide no longer matches the document that `cached_as` stands for. With it cleared,
  // render_slide neither answers from the cache nor stores this altered picture there.
  preview.cached_as.reset();
}

// A clip that fills the slide is lifted off it, for the shell to play beneath the picture.
LiveBackdrop lift_backdrop(LiveDispatcher& core, ResolvedSlide& slide, DocumentKey document,
                           std::uint32_t item) {
  // The slide's own clip wins over whatever is live. Failing that, the live background is used
  // only if taking this slide would leave it in place; otherwise the empty backdrop tells
  // render_slide to draw the slide on its own background.
  if (const auto clip = qlm_live::preview::lift_backdrop_clip(slide)) return {*clip};
  if (!take_leaves_background(core, document, item)) return {};
  return qlm_live::preview::live_backdrop(*core.live().engine.snapshot()->load_full());
}

pb::RenderPreviewResponse render_preview(LiveDispatcher& core, const pb::RenderPreviewRequest& request) {
  const Dimensions size = checked_size({request.width(), request.height()}, single_label);
  const DocumentKey document = source_of(request);
  require_backend(core, "render_preview");
  check_variations(request, document);

  // Not const, because leave_out and lift_backdrop edit its slides before they are drawn.
  PreviewDeck deck = single_deck(core, request, document);
  const std::uint32_t index = request.slide_index();
  pb::RenderPreviewResponse answer;
  // Set before the index is checked, so that require_slide judges by the same count the client
  // receives.
  answer.set_slide_count(slide_count(deck));
  require_slide(document, request.item_index(), index, answer.slide_count());

  SlideRenderer renderer(core, size);
  auto* audience = std::get_if<AudiencePreview>(&deck);
  // Stage, theme and layout pictures stop here: `over_live_background` is not consulted for them
  // and `background_media` stays unset.
  if (audience == nullptr || document.kind == DocKind::Theme || request.has_layout()) {
    answer.set_png(renderer.render(deck, index));
    return answer;
  }
  // Goes before lift_backdrop, which then looks for a clip on the slide as already altered.
  leave_out(*audience, request);
  const LiveBackdrop backdrop =
      request.over_live_background()
          ? lift_backdrop(core, audience->deck.slides[index], document, request.item_index())
          : LiveBackdrop{};
  answer.set_png(renderer.render_slide(*audience, index, backdrop));
  // Set only when the backdrop is a media item. The PNG is then transparent where nothing is
  // drawn, and this id tells the client what belongs beneath it.
  if (const auto* media = std::get_if<MediaId>(&backdrop.shows)) answer.set_background_media(media->value);
  return answer;
}

// The filmstrip's request: the document is resolved once, and nothing is drawn unless all can be.
pb::RenderPreviewsResponse render_previews(LiveDispatcher& core, const pb::RenderPreviewsRequest& request) {
  const Dimensions size = checked_size({request.width(), request.height()}, batch_label);
  const DocumentKey document = document_key(request, batch_label);
  // Refused before the document is resolved, so an oversized request costs no lookup.
  if (request.slide_indices_size() > largest_batch) {
    throw CommandError::invalid_arg(
        fmt::format("RenderPreviews asks for {} slides, over the ceiling of {} per request; ask in pages",
                    request.slide_indices_size(), largest_batch));
  }
  check_trial_background(request.background_media(), document, batch_label);
  require_backend(core, "render_preview");

  const PreviewDeck deck = resolve_deck(core, request, deck_request(request, document, batch_label));
  pb::RenderPreviewsResponse answer;
  answer.set_slide_count(slide_count(deck));
  for (const std::uint32_t index : request.slide_indices())
    require_slide(document, request.item_index(), index, answer.slide_count());

  SlideRenderer renderer(core, size);
  // Pictures are added in the order of the request, and a repeated index gets its own copy.
  // Sharing one renderer lets media lent for one slide stay lent for the next. With no indices,
  // the answer is just the slide count.
  for (const std::uint32_t index : request.slide_indices()) answer.add_pngs(renderer.render(deck, index));
  return answer;
}

}  // namespace

void add_slide_preview_routes(Router& router) {
  router.add(render_preview);
  router.add(render_previews);
}

}  // namespace qlm_ffi
