// SlideBoxes and HitTest: the boxes that a slide draws, their panels, and the one under a point.
#include "core/qlm-domain/slide/boxes.h"

#include "core/qlm-base/overloaded.h"
#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;
using qlm_proto::to_wire;

// Needs a slide whose show and stored are set, since the font source is worked out from both. The
// token decides which kind of panel is filled: a countdown is looked for first, then a clock, and
// text that holds neither gets the plain text panel.
void set_text_values(pb::ElementPanel& panel, const StageSlide& slide, const TextElement& text) {
  const auto source = to_wire(font_source(slide.show->style, *slide.stored, text));
  if (text.token<CountdownToken>()) {
    // The call alone marks the countdown as present. No value goes with it.
    panel.mutable_countdown();
  } else if (const auto* clock = text.token<ClockToken>()) {
    const ClockStyle style = ClockStyle::of(*clock);
    panel.mutable_clock()->set_twelve_hour(style.twelve_hour);
    panel.mutable_clock()->set_seconds(style.seconds);
    panel.mutable_clock()->set_font_source(source);
  } else {
    panel.mutable_text()->set_shrinks(shrinks_as_drawn(slide.theme, slide.show->style, *slide.stored, text));
    panel.mutable_text()->set_font_source(source);
  }
}

// The caller gives the box, because a background's comes from its stored frame and the others'
// from the bounds already put in the answer. The index must be in range for the stored slide's
// elements, as nothing here checks it.
pb::ElementPanel element_panel(const StageSlide& slide, std::uint32_t index, const Rect& box) {
  pb::ElementPanel panel;
  panel.set_element_index(index);
  panel.set_box_x(whole_percent(box.x));
  panel.set_box_y(whole_percent(box.y));
  panel.set_box_w(whole_percent(box.w));
  panel.set_box_h(whole_percent(box.h));

  const auto set_media_values = [&](pb::ElementPanel::Media& media, Fit fit) {
    media.set_fit(to_wire(fit));
    // The field is written only when there is a refusal, so leaving it unset is how the answer
    // says that none was found.
    if (const auto refusal = use_as_background_refusal(*slide.stored, index))
      media.set_use_as_background(to_wire(*refusal));
  };
  qlm_base::match(
      slide.stored->elements[index], [&](const TextElement& text) { set_text_values(panel, slide, text); },
      [&](const ShapeElement& shape) { *panel.mutable_shape()->mutable_fill() = to_wire(shape.fill); },
      [&](const ImageElement& image) { set_media_values(*panel.mutable_picture(), image.fit); },
      [&](const VideoElement& video) {
        set_media_values(*panel.mutable_video(), video.fit);
        panel.mutable_video()->set_loops(video.playback.looping);
        // The stored flag is turned round on the wire: a video with hold set is sent with plays
        // false.
        panel.mutable_video()->set_plays(!video.hold);
        panel.mutable_video()->set_volume(video.playback.volume);
      },
      [&](const QrElement& qr) { panel.mutable_qr()->set_url(qr.url); },
      [&](const LowerThird& third) {
        panel.mutable_lower_third()->set_name(third.name);
        panel.mutable_lower_third()->set_title(third.title);
        panel.mutable_lower_third()->set_shows(to_wire(third.shows));
      });
  return panel;
}

void describe_box(pb::SlideBoxesResponse::Box& box, const Slide& slide) {
  // The index was counted on the drawn slide and is used here on the stored one, so the two must
  // keep their elements in the same order.
  const Element& element = slide.elements[box.element_index()];
  box.set_kind(to_wire(stage_kind_of(element)));
  box.set_title(std::string(element_title(element)));
  box.set_movable(true);
  box.set_side_handles(std::holds_alternative<TextElement>(element));
  const Arrangeable ways = arrangeable(slide, box.element_index());
  box.set_forward(ways.forward);
  box.set_backward(ways.backward);
}

// The background's panel, if there is one, comes before the panels of the boxes, which follow in
// the order of the answer's boxes. A slide with a background and two listed boxes therefore gets
// three panels, and only the first is flagged as background.
void add_panels(pb::SlideBoxesResponse& answer, const StageSlide& slide) {
  for (const StageElementKind kind : one_a_slide) {
    if (is_insert_refused(*slide.stored, kind)) answer.add_insert_refused(to_wire(kind));
  }
  // The frame is read from the stored element and not from the listed boxes, so this panel is sent
  // even when touching has narrowed the list.
  if (const auto index = background_index(*slide.stored)) {
    pb::ElementPanel& panel = *answer.add_panels() =
        element_panel(slide, *index, *frame_of(slide.stored->elements[*index]));
    panel.set_background(true);
  }
  for (auto& box : *answer.mutable_boxes()) {
    describe_box(box, *slide.stored);
    *answer.add_panels() = element_panel(slide, box.element_index(), qlm_proto::from_wire(box.bounds()));
  }
}

pb::SlideBoxesResponse list_slide_boxes(LiveDispatcher& core, const pb::SlideBoxesRequest& request) {
  const Rect touching = qlm_proto::from_wire(request.touching());
  if (!is_sound_rect(touching))
    throw CommandError::invalid_arg("SlideBoxes: touching is a finite rect of no negative size");
  const qlm_store::DocumentKey key = document_key(request, "SlideBoxes");
  // Panels read the stored slide and its show, and read_stage_slide leaves both null for other
  // kinds of document. This check keeps add_panels from following those null pointers.
  if (request.with_panels() && key.kind != qlm_store::DocKind::Show) {
    throw CommandError::invalid_arg("SlideBoxes: with_panels reads a show's slide; the panels are a show's");
  }

  const StageSlide slide = read_stage_slide(core, key, request.slide_index());
  pb::SlideBoxesResponse answer;
  for (const SlideBox& box : slide_boxes(slide.drawn)) {
    // The presence of touching decides whether to filter, not its size: a rect of no size still
    // filters, and a request without one lists every box.
    if (request.has_touching() && !box.touches(touching)) continue;
    auto& wire = *answer.add_boxes();
    wire.set_element_index(box.element);
    *wire.mutable_bounds() = to_wire(box.frame);
    if (const auto words = drawn_words(slide.drawn, box.element)) *wire.mutable_words() = to_wire(*words);
  }
  // Comes after the loop because add_panels goes through the boxes already in the answer,
  // completes each of them and adds its panel.
  if (request.with_panels()) add_panels(answer, slide);
  return answer;
}

pb::HitTestResponse hit_test_slide(LiveDispatcher& core, const pb::HitTestRequest& request) {
  const float x = request.point().x();
  const float y = request.point().y();
  // A missing point would read as 0, 0, which is finite, so its presence is tested as well as its
  // numbers.
  if (!request.has_point() || !std::isfinite(x) || !std::isfinite(y))
    throw CommandError::invalid_arg("HitTest carries no finite point");
  if (!is_distance(request.tolerance()))
    throw CommandError::invalid_arg("HitTest: tolerance is a finite distance, not negative");

  const StageSlide slide = read_stage_slide(core, document_key(request, "HitTest"), request.slide_index());
  pb::HitTestResponse answer;
  // When no box is found the hit stays unset, and that is a normal answer, not an error.
  if (const auto box = hit_test(slide_boxes(slide.drawn), x, y, request.tolerance())) {
    auto& hit = *answer.mutable_hit();
    hit.set_slide_index(request.slide_index());
    hit.set_element_index(box->element);
    *hit.mutable_bounds() = to_wire(box->frame);
    // Only a show has a stored slide to take the kind from. A hit on any other document carries
    // its index and bounds alone.
    if (slide.stored) hit.set_kind(to_wire(stage_kind_of(slide.stored->elements[box->element])));
  }
  return answer;
}

}  // namespace

void add_box_routes(Router& router) {
  router.add(list_slide_boxes);
  router.add(hit_test_slide);
}

}  // namespace qlm_ffi
