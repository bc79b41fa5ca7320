// The resolver's decks of single documents.
#include <fmt/format.h>

#include <utility>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-store/resolve/resolver.h"

namespace qlm_store {

using namespace qlm_domain;

namespace {

// The kind of item that the document would be. Throws unless it can have such a deck.
ItemKind deck_kind_of(DocumentKey document, ArrangementChoice choice) {
  // The noun serves the messages below alone. They name the document as the user would, so it is
  // looked up before any check can throw.
  const std::string_view noun = info_of(document.kind).noun;
  const auto kind = [&] {
    switch (document.kind) {
      case DocKind::Song: return ItemKind::Song;
      case DocKind::Show: return ItemKind::Show;
      case DocKind::Passage: return ItemKind::Scripture;
      default:
        throw StoreError::not_found(fmt::format(
            "slides of {} {}, which is a document kind that has none of its own", noun, document.id));
    }
  }();
  // The kind is settled before the id is looked at, so id 0 of a kind without a deck is reported
  // as the wrong kind, not as the null id.
  if (document.id == 0)
    throw StoreError::not_found(fmt::format("{} 0, which is the null id and names nothing", noun));
  // Only an explicit index is refused for a show or a passage. The default and the document order
  // get through, because they name no particular arrangement and deck() hands the choice to the
  // song branch alone.
  if (const auto* index = std::get_if<std::uint32_t>(&choice); index && kind != ItemKind::Song) {
    throw StoreError::not_found(fmt::format("arrangement {} of {} {}, which is a document kind that has none",
                                            *index, noun, document.id));
  }
  return kind;
}

// Turns the choice into what song_deck takes: an index into the song's arrangements, or
// document_order. Only an index that the caller gave is checked against the list. With two
// arrangements, 1 is returned and 2 throws NotFound.
std::size_t arrangement_of(const Song& song, ArrangementChoice choice) {
  return qlm_base::match(
      choice, [&](DefaultArrangement) -> std::size_t { return song.default_arrangement; },
      [](DocumentOrder) { return document_order; },
      [&](std::uint32_t index) -> std::size_t {
        if (index < song.arrangements.size()) return index;
        throw StoreError::not_found(fmt::format("arrangement {} of song {}, which has {}", index,
                                                song.id.value, song.arrangements.size()));
      });
}

// Where each slide lies in the show's text; all zero when the show cannot be written as text.
std::vector<SlideOrigin> origins_of(const Show& show) {
  std::vector<SlideOrigin> origins;
  // The fallback holds one empty range per slide, so the result still pairs with the slides by
  // index.
  for (const LineRange lines : show.text_ranges().value_or(std::vector<LineRange>(show.slides.size()))) {
    origins.push_back({.line_start = lines.start, .line_end = lines.end});
  }
  return origins;
}

}  // namespace

// The document is checked first, so its bare id can be wrapped in the id type of its kind without
// another test. A passage is taken with no playlist, and so resolves under the scripture default
// and the floor only.
DerivedDeck Resolver::deck(DocumentKey document, ArrangementChoice choice) const {
  const ItemKind kind = deck_kind_of(document, choice);
  DerivedDeck result = kind == ItemKind::Song   ? stored_song_deck(SongId{document.id}, choice)
                       : kind == ItemKind::Show ? stored_show_deck(ShowId{document.id})
                                                : passage_deck(PassageId{document.id}).deck;
  // Runs on the finished deck, whichever branch built it. playlist_item_deck does not take this
  // step.
  with_stage_kind(result, kind);
  return result;
}

// Resolves the item just as its playlist would, then moves out the four parts that a deck has. The
// rest, such as the item's background and moments, is dropped.
DerivedDeck Resolver::playlist_item_deck(PlaylistId id, std::uint64_t index) const {
  ThemedItem themed = playlist_item(id, index);
  return {.theme = std::move(themed.theme),
          .slides = std::move(themed.item.slides),
          .origins = std::move(themed.item.origins),
          .attributes = std::move(themed.item.attributes)};
}

DerivedDeck Resolver::stored_song_deck(SongId id, ArrangementChoice choice) const {
  const Floor base = floor();
  const auto stored = song(id);
  // Settled before any theme is asked for, so a bad index throws without adding to themes_read().
  const std::size_t arrangement = arrangement_of(*stored, choice);
  return song_deck(*stored, arrangement, document_levels(base, ItemKind::Song, stored->theme).over(base),
                   dimensions_lookup());
}

// Origins are filled in here and not in show_deck, so a show that is resolved as a playlist item
// has none.
DerivedDeck Resolver::stored_show_deck(ShowId id) const {
  const Floor base = floor();
  const auto stored = show(id);
  const Levels levels = document_levels(base, ItemKind::Show, stored->theme);
  DerivedDeck result = show_deck(*stored, levels, levels.over(base));
  result.origins = origins_of(*stored);
  return result;
}

// Needs the levels as well as the theme resolved from them: the theme draws the words, while the
// separate levels let a slide's theme take its place above them when a background is chosen. A
// playlist item's theme may also hold that item's transitions.
DerivedDeck Resolver::show_deck(const Show& show, const Levels& levels, const ResolvedTheme& theme) const {
  const DeckLook look{theme, dimensions_lookup(), Arrange::Yes, show.style};
  // Where a slide's theme hides the deck's background, that colour may not darken the words.
  DeckLook without_deck_background = look;
  // Only the copy loses the background. Slides that keep the deck's background are still drawn
  // with the full look.
  without_deck_background.style.background.reset();

  // labelled() returns one slide for each stored slide in the same order, so index i below means
  // the same slide in both lists.
  std::vector<ResolvedSlide> slides = labelled(show.slides, look);
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const Slide& stored = show.slides[i];
    // carried() copies the cue but not its length. A cue that the catalogue does not list gets 0.
    if (stored.audio_cue) slides[i].audio_duration_ns = media_duration(stored.audio_cue);

    // A slide's own theme gives it a background and nothing else.
    const SharedTheme slide_theme = theme_if_held(stored.theme);
    // The slide keeps what it has when its theme is null or no longer held, when that theme has no
    // background, or when the slide's own style states one, which outranks the theme's.
    if (!slide_theme || !slide_theme->background || stored.style.background) continue;
    slides[i].background = item_background_of(levels.lower.get(), levels.own.get(), slide_theme.get());
    // Words were drawn against the deck's background, so they need drawing again only if the show
    // states one. Just the elements are taken, hence no label: the one given by labelled() stays.
    if (show.style.background)
      slides[i].elements = carried(stored, std::nullopt, without_deck_background).elements;
  }
  return {
      .theme = theme.styled(show.style), .slides = std::move(slides), .attributes = {{"title", show.title}}};
}

}  // namespace qlm_store
