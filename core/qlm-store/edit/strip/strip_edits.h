// The slide strip's edits, each worked out as edit operations on the show. Pure: any thread.
#pragma once

#include <functional>

#include "core/qlm-domain/show/edit_verbs.h"
#include "core/qlm-domain/theme/style.h"
#include "core/qlm-store/edit/ops.h"
#include "core/qlm-store/edit/strip/picks.h"

namespace qlm_store::edit {

// One undo step. It has no operations when it would change nothing.
struct StripEdit {
  EditOps ops;
  std::string label;
  // The picks once it has landed; nothing when they stay as they are.
  std::optional<StripPicks> picks;
  // What a removal took away, for its toast: "Slide", "2 slides".
  std::string removed;
};

using MintSlideId = std::function<SlideId()>;

namespace strip {

// Gathers the picked slides at the gap before place `gap`; the slide count is the end.
StripEdit move_to(Slides slides, const StripPicks& picks, std::uint32_t gap);
// One place back for a negative step, and otherwise one on.
StripEdit nudge(Slides slides, const StripPicks& picks, std::int32_t step);
// `verb` is Cut or Delete. Throws an `invalid_argument` Error when none or all are picked.
StripEdit remove(Slides slides, const StripPicks& picks, StripVerb verb);
// Both put their slides, under fresh ids, after the last one picked.
StripEdit paste(Slides slides, const StripPicks& picks, std::vector<Slide> clipboard,
                const MintSlideId& mint);
StripEdit duplicate(Slides slides, const StripPicks& picks, const MintSlideId& mint);

// `styles` has a row for each slide, and every place names one. A slide that a picture covers is
// passed over.
StripEdit fill(std::span<const ResolvedStyle> styles, const Indices& places, const Rgba& color);
// No transition puts the slides back on the theme's.
StripEdit set_transition(Slides slides, const Indices& places, const std::optional<Transition>& transition);

// What several picked slides have in common. When they differ, nothing.
template <typename T>
struct Shared {
  bool mixed = false;
  std::optional<T> value;
};
Shared<Rgba> picked_fill(std::span<const ResolvedStyle> styles, const Indices& places);
Shared<Transition> picked_transition(Slides slides, const Indices& places);

}  // namespace strip
}  // namespace qlm_store::edit
