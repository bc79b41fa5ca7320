/*
 * Answers what the slide strip shows after a gesture: the new picks, the counter and drag pill,
 * the menu, and a panel when several slides are picked. The picks come in with the request and go
 * back in the answer, and nothing about them is kept here between calls. The gesture is applied
 * first, and everything after it is worked out from the resulting picks and one reading of the
 * show.
 */
#include "core/qlm-ffi/dispatch/editing/strip_read.h"

#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-store/edit/strip/strip_edits.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;
using qlm_proto::to_wire;
using Read = pb::StripReadRequest;

// Where the transition picker starts when the picked slides share none.
constexpr Transition offered_transition{TransitionKind::Dissolve, 500'000'000};

// Returns new picks and leaves the show as it is. Each gesture is worked out against the slides as
// they are now, not as they were when the picks were sent.
StripPicks after_gesture(Slides slides, const Read& request) {
  const StripPicks picks = picks_from_wire(request.picks());
  switch (request.gesture_case()) {
    case Read::kTap:
      // A tap whose pick is not a known one counts as Only.
      return picks.tap(slides, request.tap().index(),
                       qlm_proto::enum_from_wire<Pick>(request.tap().pick()).value_or(Pick::Only));
    case Read::kHold: return picks.hold(slides, request.hold());
    case Read::kArrow: return picks.arrow(slides, request.arrow().step(), request.arrow().extend());
    case Read::kAll: return picks.all(slides);
    case Read::kFollow: return picks.follow(slides, request.follow());
    case Read::GESTURE_NOT_SET: break;
  }
  // With no gesture, the picks still pass through follow at the cursor they already have, and are
  // not returned just as they came.
  return picks.follow(slides, picks.cursor);
}

// The panel that edits several picked slides together.
pb::StripReadResponse::Panel panel_of(Slides slides, std::span<const ResolvedStyle> styles,
                                      const Indices& places) {
  // The fill is compared over resolved styles and the transition over the slides themselves. The
  // same places index both, so styles must hold a row for every slide, in slide order.
  pb::StripReadResponse::Panel panel;
  const auto fill = strip::picked_fill(styles, places);
  panel.set_fill_mixed(fill.mixed);
  if (fill.value) *panel.mutable_fill() = to_wire(*fill.value);

  const auto transition = strip::picked_transition(slides, places);
  panel.set_transition_mixed(transition.mixed);
  if (transition.value) *panel.mutable_transition() = to_wire(*transition.value);
  // Mixed picks can be cleared even though they share no value. The picker then has nothing to
  // show, so the base transition below falls back to the offered one.
  panel.set_can_clear_transition(transition.mixed || transition.value);
  *panel.mutable_base_transition() = to_wire(transition.value.value_or(offered_transition));

  panel.set_mixed_label("Mixed");
  // strip_read asks for a panel only with two or more places, so the plural holds: three places
  // give "3 slides" and "Duplicate 3".
  panel.set_title(fmt::format("{} slides", places.size()));
  panel.set_duplicate_label(fmt::format("Duplicate {}", places.size()));
  return panel;
}

void add_menu(pb::StripReadResponse& answer, std::span<const StripMenuRow> menu) {
  for (const StripMenuRow& row : menu) {
    auto& wire = *answer.add_menu();
    wire.set_action(to_wire(row.action));
    wire.set_title(row.title);
    // A row that cannot be used is still sent, with its enabled flag and its refusal, and is not
    // dropped from the menu.
    wire.set_enabled(row.enabled);
    wire.set_refusal(std::string(row.refusal));
  }
}

void add_prompts(pb::StripReadResponse& answer) {
  for (const TextSlidePrompt& prompt : text_slide_prompts) {
    auto& wire = *answer.add_text_slide_prompts();
    wire.set_words(std::string(prompt.words));
    *wire.mutable_frame() = to_wire(prompt.frame);
    wire.set_width_share(prompt.width_share);
    wire.set_weight(prompt.weight);
    wire.set_stored_size(prompt.stored_size());
    wire.set_heading(prompt.is_heading());
  }
}

pb::StripReadResponse strip_read(LiveDispatcher& core, const Read& request) {
  const ShowReading reading = read_show(core, require_show(request, "StripRead"));
  const Slides slides = reading.show->slides;
  // From here on only these picks count. The ones in the request are from before the gesture.
  const StripPicks picks = after_gesture(slides, request);
  const Indices places = picks.places(slides);

  pb::StripReadResponse answer;
  *answer.mutable_picks() = picks_to_wire(picks);
  answer.mutable_places()->Assign(places.begin(), places.end());
  answer.set_counter(picks.counter(slides));
  answer.set_drag_pill(picks.drag_pill());
  add_menu(answer, picks.menu(slides, request.can_paste()));
  // Styles are resolved only when there is a panel to fill. They are read over the same unsaved
  // documents as the slides, so places fits both.
  if (places.size() > 1) {
    *answer.mutable_panel() =
        panel_of(slides, slide_style_rows(core, reading.unsaved, reading.show->id), places);
  }
  // Sent with every answer, whatever is picked, as the prompts depend on neither the show nor the
  // picks.
  add_prompts(answer);
  return answer;
}

}  // namespace

StripPicks picks_from_wire(const pb::StripPicks& wire) {
  StripPicks picks{.cursor = wire.cursor(), .anchor = wire.anchor()};
  for (const std::uint64_t id : wire.picked()) {
    // An id of 0 names no slide and is dropped, so 4, 0, 9 becomes 4, 9. The cursor and anchor are
    // kept as sent.
    if (id != 0) picks.picked.emplace_back(id);
  }
  return picks;
}

pb::StripPicks picks_to_wire(const StripPicks& picks) {
  pb::StripPicks wire;
  for (const SlideId id : picks.picked) wire.add_picked(id.value);
  wire.set_cursor(picks.cursor);
  wire.set_anchor(picks.anchor);
  return wire;
}

// Returned by value, because the resolver that the rows are read through ends with the statement.
// The unsaved documents passed in decide which copy of the show is styled, so pass the ones from
// the same reading as the slides.
std::vector<ResolvedStyle> slide_style_rows(LiveDispatcher& core, const qlm_store::Unsaved& unsaved,
                                            ShowId show) {
  return resolver_over(core, *core.db(), unsaved).document_style(qlm_store::key_of(show)).rows->slides;
}

void add_strip_routes(Router& router) { router.add(strip_read); }

}  // namespace qlm_ffi
