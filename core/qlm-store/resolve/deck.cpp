/*
 * Derives the slides of a song in a theme, together with the attributes that a stage display
 * reads, and builds the sample decks from it. The samples pass through the same path as a real
 * song, so a change to the song deck shows in them as well. All inputs come in as arguments or
 * built-in samples.
 */
#include "core/qlm-store/resolve/deck.h"

#include <utility>

#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/theme/samples.h"

namespace qlm_store {

using namespace qlm_domain;

namespace {

// Kinds without a name of their own give an empty string, which still sets the attribute and so
// replaces an earlier kind.
std::string_view stage_name_of(ItemKind kind) {
  switch (kind) {
    case ItemKind::Song: return "Song";
    case ItemKind::Scripture: return "Scripture";
    case ItemKind::Show: return "Show";
    case ItemKind::Media: return "Media";
    default: return "";
  }
}

}  // namespace

Attributes song_attributes(const Song& song) {
  Attributes attributes{{"title", song.title}, {"authors", qlm_base::join(song.authors, ", ")}};
  const auto add = [&](const char* name, const std::optional<std::string>& value) {
    // An absent value adds no entry at all, so a reader can tell it from one that is present but
    // empty.
    if (value) attributes.emplace(name, *value);
  };
  add("credit", song.credit_line());
  add("copyright", song.copyright);
  add("ccli", song.ccli);
  add("key", song.key);
  add("tempo", song.tempo_text());
  add("time", song.time_text());
  add("band", song.stage_band());
  return attributes;
}

Attributes passage_attributes(const std::string& reference) {
  return {{"reference", reference}, {"title", reference}};
}

void with_stage_kind(DerivedDeck& deck, ItemKind kind) { deck.attributes["kind"] = stage_name_of(kind); }

DerivedDeck song_deck(const Song& song, std::size_t arrangement, ResolvedTheme theme,
                      DimensionsLookup dimensions) {
  // The theme is moved into the deck here, so the steps below must read `deck.theme` and not the
  // parameter.
  DerivedDeck deck{.theme = std::move(theme), .attributes = song_attributes(song)};
  // For a song with two arrangements, index 1 is recorded, while 5 leaves the zero of the document
  // order.
  if (arrangement < song.arrangements.size()) deck.arrangement = static_cast<std::uint32_t>(arrangement);
  std::vector<Slide> slides;
  // Slides and origins are split in step, so that each origin keeps the position of its slide.
  for (auto& [slide, origin] : derive_slides_with_origins(song, arrangement, deck.theme)) {
    slides.push_back(std::move(slide));
    deck.origins.push_back(origin);
  }
  deck.slides = labelled(slides, {.theme = deck.theme, .dimensions = std::move(dimensions)});
  return deck;
}

DerivedDeck sample_song_deck(ResolvedTheme theme, DimensionsLookup dimensions) {
  return song_deck(theme_sample::song(), document_order, std::move(theme), std::move(dimensions));
}

TransitionSampleDeck transition_sample_deck() {
  constexpr Rgba indigo{0.165F, 0.149F, 0.314F, 1};
  constexpr Rgba teal{0.082F, 0.251F, 0.322F, 1};
  const ResolvedTheme plain = theme::resolve(Theme::default_presentation());
  DerivedDeck from =
      song_deck(theme_sample::transition_song(), document_order, plain.styled({.background = indigo}));
  // The sample song's title, authors and other facts are not carried into the transition preview.
  from.attributes.clear();
  return {std::move(from), plain.styled({.background = teal})};
}

}  // namespace qlm_store
