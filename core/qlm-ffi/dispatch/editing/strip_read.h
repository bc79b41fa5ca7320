// What the slide strip's reads and its edits share. Any thread.
#pragma once

#include "core/qlm-domain/theme/style.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/edit/strip/picks.h"
#include "core/qlm-store/open/unsaved.h"

namespace qlm_ffi {

class LiveDispatcher;

[[nodiscard]] qlm_store::edit::StripPicks picks_from_wire(const pb::StripPicks& wire);
[[nodiscard]] pb::StripPicks picks_to_wire(const qlm_store::edit::StripPicks& picks);

// Each slide's style with the theme and the deck showing through it. Takes the index lock.
[[nodiscard]] std::vector<qlm_domain::ResolvedStyle> slide_style_rows(LiveDispatcher& core,
                                                                      const qlm_store::Unsaved& unsaved,
                                                                      qlm_domain::ShowId show);

}  // namespace qlm_ffi
