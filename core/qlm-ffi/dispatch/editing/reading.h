// Reading a show, or one slide of any document, for an editor's question about it. Any thread; each
// function takes the locks that it needs.
#pragma once

#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/resolver.h"

namespace qlm_ffi {

struct ShowReading {
  std::shared_ptr<const qlm_domain::Show> show;
  std::uint64_t revision = 0;
  // Holds the show too, so that a resolver over it reads this very copy.
  qlm_store::Unsaved unsaved;
};

// The show as the operator sees it. One that is open is not read from its file, saved or not.
[[nodiscard]] ShowReading read_show(LiveDispatcher& core, qlm_domain::ShowId id);

// The id in a request whose `document` must be a show.
[[nodiscard]] qlm_domain::ShowId require_show(const auto& request, std::string_view request_name) {
  const qlm_store::DocumentKey key = document_key(request, request_name);
  if (key.kind != qlm_store::DocKind::Show)
    throw CommandError::invalid_arg(fmt::format("{} reads a show", request_name));
  return qlm_domain::ShowId{key.id};
}

// Refuses an index past the end.
const qlm_domain::Slide& slide_at(const qlm_domain::Show& show, std::uint32_t index);

// A slide as it is drawn, which is the only place to learn where its boxes are.
struct StageSlide {
  qlm_domain::ResolvedSlide drawn;
  // For a show, the theme in force before the deck's and the slide's own styles.
  qlm_domain::ResolvedTheme theme;
  // Both are null unless the document is a show.
  std::shared_ptr<const qlm_domain::Show> show;
  const qlm_domain::Slide* stored = nullptr;
};

// A playlist stands for its first item. Refuses a slide past the end.
[[nodiscard]] StageSlide read_stage_slide(LiveDispatcher& core, qlm_store::DocumentKey key,
                                          std::uint32_t slide_index);
// The same slide's whole deck, for what depends on its neighbours.
[[nodiscard]] qlm_store::DerivedDeck geometry_deck(LiveDispatcher& core, qlm_store::DocumentKey key,
                                                   std::uint32_t slide_index);

}  // namespace qlm_ffi
