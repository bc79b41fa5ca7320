/*
 * Turns stored slides into resolved ones, drawn under a theme and carrying their labels. The two
 * list functions work out a label for each slide and pass it to carried(), which draws the
 * elements and gathers media sizes, the transition and the reveal steps. Both return one slide for
 * each input in the same order, and callers rely on that to match the lists by index. Nothing is
 * kept between calls: the look brings the theme, the deck's style and an optional lookup for
 * sizes.
 */
#include "core/qlm-store/resolve/slides.h"

#include <fmt/format.h>

#include <set>
#include <utility>

#include "core/qlm-domain/slide/derived_id.h"

namespace qlm_store {

using namespace qlm_domain;

namespace {

DrawnSlide draw(const Slide& slide, const DeckLook& look) {
  // Most slides have no style, and need no copy of the theme.
  if (look.style.is_empty() && slide.style.is_empty()) return look.theme.drawn_from(slide, look.arrange);
  return look.theme.styled_slide(look.style, slide).drawn_from(slide, look.arrange);
}

std::map<MediaId, Dimensions> media_sizes_of(const Slide& slide, const DimensionsLookup& dimensions) {
  std::map<MediaId, Dimensions> sizes;
  // A look without a lookup, as scripture uses, gives no sizes.
  if (!dimensions) return sizes;
  std::set<MediaId> asked;
  for (const Element& element : slide.elements) {
    const auto media = media_of(element);
    // Files asked about are remembered apart from the sizes found, so one of unknown size is not
    // looked up again for each element that shows it.
    if (!media || !asked.insert(*media).second) continue;
    if (const auto size = dimensions(*media)) sizes.emplace(*media, *size);
  }
  return sizes;
}

}  // namespace

// The label is taken as given and may be absent, for a caller that wants only the elements. A
// slide's own transition beats the theme's. The length of an audio cue is not set here.
ResolvedSlide carried(const Slide& slide, std::optional<Label> label, const DeckLook& look) {
  DrawnSlide drawn = draw(slide, look);
  const RevealSteps reveal = slide.reveal_steps();
  ResolvedSlide resolved{.slide = slide.id,
                         .label = std::move(label),
                         .text = slide.static_text(),
                         .notes = slide.notes,
                         .elements = std::move(drawn.elements),
                         .media_sizes = media_sizes_of(slide, look.dimensions),
                         .transition = slide.transition.value_or(look.theme.transition),
                         .background = slide.style.background,
                         .element_sources = std::move(drawn.origins),
                         .build_steps = reveal.count};
  if (slide.audio_cue) resolved.audio_cue = slide.audio_cue;
  if (reveal.count != 0) {
    // A stored element can be the source of several drawn ones, so steps are looked up by source.
    // Sources 0, 0, 1 with steps 1, 2 give 1, 1, 2. A slide with no steps leaves the list empty.
    for (const std::uint32_t source : resolved.element_sources)
      resolved.element_steps.push_back(reveal.element_steps[source]);
  }
  return resolved;
}

std::vector<ResolvedSlide> labelled(std::span<const Slide> slides, const DeckLook& look) {
  std::vector<ResolvedSlide> resolved;
  resolved.reserve(slides.size());
  for (const Slide& slide : slides) {
    Label label = slide.label.value_or(Label{});
    // Counts every slide, labelled or not, so an unlabelled third slide is "Slide 3". Only the
    // text is replaced, and the label's other fields stay.
    if (label.text.empty()) label.text = fmt::format("Slide {}", resolved.size() + 1);
    resolved.push_back(carried(slide, std::move(label), look));
  }
  return resolved;
}

std::vector<ResolvedSlide> scripture_labels(std::span<const VerseSlide> slides, std::string_view reference,
                                            const DeckLook& look) {
  std::vector<ResolvedSlide> resolved;
  resolved.reserve(slides.size());
  for (const auto& [slide, verses] : slides) {
    Label label{std::string(reference)};
    // The second of three slides ends in "(2/3)", while a lone slide has the bare reference.
    if (slides.size() > 1) label.text += fmt::format(" ({}/{})", resolved.size() + 1, slides.size());
    resolved.emplace_back(carried(slide, std::move(label), look)).verses = verses;
  }
  return resolved;
}

// Depends on the media id and the seed alone. Changing the seed would change the id of every media
// slide.
SlideId media_slide_id(MediaId media) {
  constexpr std::uint64_t media_slide_seed = 0x7899F8D684C00E56;
  return DerivedId(media_slide_seed).mix(media.value).finish();
}

}  // namespace qlm_store
