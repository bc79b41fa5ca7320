// The slides of one document, as previews and filmstrips draw them, and the facts about it that a
// stage display reads. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-domain/song/song.h"
#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-store/resolve/slides.h"

namespace qlm_store {

struct DerivedDeck {
  // For a show, with its style applied.
  qlm_domain::ResolvedTheme theme;
  std::vector<qlm_domain::ResolvedSlide> slides;
  // One for each slide, or none at all.
  std::vector<qlm_domain::SlideOrigin> origins;
  // The song's arrangement; zero for the document order and for anything but a song.
  std::uint32_t arrangement = 0;
  qlm_domain::Attributes attributes;
};

[[nodiscard]] qlm_domain::Attributes song_attributes(const qlm_domain::Song& song);
[[nodiscard]] qlm_domain::Attributes passage_attributes(const std::string& reference);
// Sets the "kind" attribute.
void with_stage_kind(DerivedDeck& deck, qlm_domain::ItemKind kind);

// An index that names no arrangement of the song gives the document order.
[[nodiscard]] DerivedDeck song_deck(const qlm_domain::Song& song, std::size_t arrangement,
                                    qlm_domain::ResolvedTheme theme, DimensionsLookup dimensions = {});
[[nodiscard]] DerivedDeck sample_song_deck(qlm_domain::ResolvedTheme theme, DimensionsLookup dimensions = {});

// A preview runs from a slide of `from` to another slide on a differently coloured background.
struct TransitionSampleDeck {
  DerivedDeck from;
  qlm_domain::ResolvedTheme to_theme;
};

[[nodiscard]] TransitionSampleDeck transition_sample_deck();

}  // namespace qlm_store
