// From the document that a preview request names to the slides and theme that draw it, unsaved
// edits included. These only read. They take the dispatcher's locks and let go before returning.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-live/preview/preview.h"
#include "core/qlm-store/open/document_key.h"
#include "core/qlm-store/resolve/deck.h"

namespace qlm_ffi {

struct DeckRequest {
  qlm_store::DocumentKey document;
  // The request's name, which leads its refusals.
  std::string_view label;
  std::optional<std::uint32_t> arrangement;
  // For a playlist: which item, and what the sender believes to be there.
  std::uint32_t item = 0;
  const pb::PlaylistItem* expected_item = nullptr;
  // For a passage: whose theme draws it.
  qlm_domain::PlaylistId theme_playlist;
};

struct AudiencePreview {
  qlm_store::DerivedDeck deck;
  // The song or show in whose name the pictures may be cached.
  std::optional<qlm_store::DocumentKey> cached_as;
};

struct StagePreview {
  qlm_store::DerivedDeck deck;
  qlm_domain::ResolvedTheme stage_theme;
  qlm_domain::ThemeId stage_theme_id;
  std::optional<qlm_domain::TimeOfDay> sample_clock;
};

using PreviewDeck = std::variant<AudiencePreview, StagePreview>;

[[nodiscard]] AudiencePreview preview_deck(LiveDispatcher& core, const DeckRequest& request);
// Under the theme of the first stage output, or the built-in one.
[[nodiscard]] StagePreview stage_preview_deck(LiveDispatcher& core, const DeckRequest& request);
// Sample words under a theme. `background`, unless null, stands in for the theme's own.
[[nodiscard]] PreviewDeck theme_preview(LiveDispatcher& core, const DeckRequest& request, int sample,
                                        qlm_domain::MediaId background);
// The show as if one of its slides stored `layout`.
[[nodiscard]] AudiencePreview layout_preview_deck(LiveDispatcher& core, qlm_domain::ShowId show,
                                                  std::uint32_t slide,
                                                  std::optional<qlm_domain::LayoutKind> layout);

// Whether taking the document, or that item of a playlist, live would leave the wall's background as it is.
[[nodiscard]] bool take_leaves_background(LiveDispatcher& core, qlm_store::DocumentKey document,
                                          std::uint32_t item);

// What clocks and countdowns read now.
[[nodiscard]] qlm_live::preview::LiveFacts live_facts(LiveDispatcher& core);

// Loads the fonts of one slide, and of what its tokens may quote. Reads files, with no lock held.
void load_fonts(LiveDispatcher& core, const qlm_store::DerivedDeck& deck, std::size_t slide);

// Borrows the deck's slides.
[[nodiscard]] qlm_live::preview::DeckView view_of(const qlm_store::DerivedDeck& deck,
                                                  qlm_live::preview::LiveFacts live = {});

}  // namespace qlm_ffi
