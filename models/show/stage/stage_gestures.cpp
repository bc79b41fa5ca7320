// Presses, drags, releases and arrow keys on the stage. The stage decides only which handle is
// under the pointer, when a press becomes a drag, and the marquee; the engine says which box is hit,
// where a dragged box lands and how far a key moves it. Nothing changes in the show until release.
#include <algorithm>
#include <cmath>

#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"
#include "platform/strings.h"

namespace qlm {
namespace {

std::vector<ShowStageGuide> guidesOf(
    const google::protobuf::RepeatedPtrField<pb::SnapRectResponse::SnapLine>& lines) {
  std::vector<ShowStageGuide> guides;
  for (const auto& line : lines) guides.push_back({line.vertical(), double(line.position()), line.grid()});
  return guides;
}

std::vector<ShowStageRect> boundsOf(const std::vector<ShowStageBox>& boxes) {
  std::vector<ShowStageRect> rects;
  for (const auto& box : boxes) rects.push_back(box.bounds);
  return rects;
}

// Clamps each coordinate on its own, so a point off the canvas lands on its nearest edge: (1.2,
// -0.1) becomes (1, 0).
QPointF held(QPointF point) { return {std::clamp(point.x(), 0.0, 1.0), std::clamp(point.y(), 0.0, 1.0)}; }

}  // namespace

// Tries three gestures in turn: a handle of the single selected box, the box under the pointer,
// then a marquee on empty canvas. Any earlier gesture and open typing end first. Without editing,
// a slide or a view of positive size, the press clears the selection and starts nothing.
void ShowStageModel::press(QPointF point, QSizeF view, bool shift) {
  cancelDrag();
  leaveTyping();
  session_.pressed.reset();
  const auto place = currentSlide();
  if (!isEditable_ || !(view.width() > 0) || !(view.height() > 0) || !place) {
    select({});
    return;
  }
  const QPointF canvas(point.x() / view.width(), point.y() / view.height());
  const auto start = [&](std::variant<Gesture::Move, Gesture::Resize, Gesture::Marquee> kind, QPointF at,
                         std::vector<ShowStageBox> boxes) {
    auto gesture = std::make_unique<Gesture>();
    gesture->kind = kind;
    gesture->slide = place->slide;
    gesture->slideId = place->slideId;
    gesture->start = at;
    gesture->unionRect = ShowStageRect::unite(boundsOf(boxes));
    gesture->now = gesture->unionRect;
    gesture->boxes = std::move(boxes);
    gesture_ = std::move(gesture);
  };

  if (!shift) {
    if (const auto box = selectedBox(); box && box->movable) {
      // Handles are tried before the hit test, so a handle lying over another box or beyond the
      // canvas edge still resizes the selected one.
      if (const auto handle = ShowStageSpace::handle(point, box->bounds, box->sides, view)) {
        start(Gesture::Resize{*handle}, canvas, selection());
        return;
      }
    }
  }

  const bool onCanvas = canvas.x() >= 0 && canvas.x() <= 1 && canvas.y() >= 0 && canvas.y() <= 1;
  const auto hit = onCanvas ? hitBox(place->slide, place->slideId, canvas) : std::nullopt;
  if (!hit) {
    select({});
    start(Gesture::Marquee{}, held(canvas), {});
    return;
  }
  // The release after a double click reads this to know which box to open. A Shift press leaves it
  // empty, and a drag clears it.
  if (!shift) session_.pressed = ShowStageTypingSession::Pressed{place->slideId, hit->element};

  const bool wasSelected =
      std::ranges::any_of(selection(), [&](const ShowStageBox& box) { return box.element == hit->element; });
  // A plain press on a box already selected leaves a multiple selection whole, so that all of it
  // can be dragged; release narrows it to this box if no drag follows. With Shift the box is taken
  // out and no gesture starts.
  if (wasSelected) {
    if (shift) {
      auto fewer = selection();
      std::erase_if(fewer, [&](const ShowStageBox& box) { return box.element == hit->element; });
      select(std::move(fewer));
      return;
    }
  } else if (shift) {
    auto more = selection();
    more.push_back(*hit);
    select(std::move(more));
  } else {
    select({*hit});
  }

  // One box that cannot move holds back the whole selection. With boxes 2 and 5 selected and 5
  // fixed, a plain press on either starts no gesture and leaves just the pressed one selected.
  if (std::ranges::all_of(selection(), &ShowStageBox::movable)) {
    start(Gesture::Move{shift ? std::nullopt : std::optional(hit->element)}, canvas, selection());
    return;
  }
  if (shift) return;
  auto only = selection();
  std::erase_if(only, [&](const ShowStageBox& box) { return box.element != hit->element; });
  select(std::move(only));
}

// The hit gives the element; its side handles and movable flag come from the slide's full listing.
// If that cannot be read or lacks the element, the fallback box is marked unmovable: it can be
// selected but not dragged.
std::optional<ShowStageBox> ShowStageModel::hitBox(int slide, std::uint64_t slideId, QPointF point) {
  pb::HitTestRequest request;
  request.mutable_point()->set_x(static_cast<float>(point.x()));
  request.mutable_point()->set_y(static_cast<float>(point.y()));
  request.set_tolerance(0);
  *request.mutable_document() = document();
  request.set_slide_index(static_cast<std::uint32_t>(slide));
  const auto answer = editor_.ask(std::move(request));
  if (!answer || !answer->has_hit()) return std::nullopt;
  const auto& hit = answer->hit();
  if (const auto all = boxes(slide)) {
    for (const ShowStageBox& box : listed(slideId, *all))
      if (box.element == hit.element_index()) return box;
  }
  return ShowStageBox{.slideId = slideId,
                      .element = hit.element_index(),
                      .kind = hit.kind(),
                      .bounds = hit.has_bounds() ? ShowStageRect(hit.bounds()) : ShowStageRect(),
                      .sides = false,
                      .movable = false};
}

// Works from the whole offset since the press, not since the last call, so that rounding and
// snapping in one step do not add up in the next.
void ShowStageModel::dragged(QPointF point, QSizeF view, bool free) {
  if (!gesture_ || !(view.width() > 0) || !(view.height() > 0)) return;
  Gesture& gesture = *gesture_;
  const QPointF canvas(point.x() / view.width(), point.y() / view.height());
  const QPointF delta = canvas - gesture.start;
  // The distance is |dx| + |dy| in canvas fractions: 0.03 across and 0.04 down count as 0.07. Once
  // moved is set the test no longer applies, so coming back to the start is still a drag.
  if (!gesture.moved && std::abs(delta.x()) + std::abs(delta.y()) < dragThreshold) return;
  gesture.moved = true;
  session_.pressed.reset();

  if (std::holds_alternative<Gesture::Marquee>(gesture.kind)) {
    const QPointF corner = held(canvas);
    // Taking the minimum and the absolute difference lets the marquee be drawn in any direction:
    // from (0.6, 0.2) to (0.3, 0.7) gives x 0.3, y 0.2, width 0.3 and height 0.5.
    gesture.now = {std::min(corner.x(), gesture.start.x()), std::min(corner.y(), gesture.start.y()),
                   std::abs(corner.x() - gesture.start.x()), std::abs(corner.y() - gesture.start.y())};
    drag = ShowStageDrag{
        .outlines = {}, .guides = {}, .marquee = gesture.now, .tag = std::nullopt, .showsGrid = false};
    return;
  }

  std::optional<Landing> landing;
  QString tag;
  if (const auto* resizing = std::get_if<Gesture::Resize>(&gesture.kind)) {
    landing = resize(gesture, resizing->handle, delta, free);
  } else {
    ShowStageRect wanted = gesture.unionRect;
    wanted.x += delta.x();
    wanted.y += delta.y();
    landing = snap(gesture, wanted, free);
  }
  // The gesture may have ended while the engine was asked.
  if (!gesture_) return;
  // Without an answer the last rectangle stays, so the outlines hold still and the guides go until
  // the engine answers again.
  const ShowStageRect rect = landing ? landing->rect : gesture.now;
  std::vector<ShowStageGuide> guides = landing ? landing->guides : std::vector<ShowStageGuide>{};
  if (std::holds_alternative<Gesture::Resize>(gesture.kind))
    tag = QString("%1 × %2").arg(wholePercent(rect.width)).arg(wholePercent(rect.height));
  else
    tag = QString("%1, %2").arg(wholePercent(rect.x)).arg(wholePercent(rect.y));

  gesture.now = rect;
  // The old guides must be read before drag is replaced below. The counter rises by at most one a
  // step, and only for a guide absent from the step before, so resting on a line does not count
  // again.
  const std::vector<ShowStageGuide> before = drag() ? drag()->guides : std::vector<ShowStageGuide>{};
  const bool caught = std::ranges::any_of(
      guides, [&](const ShowStageGuide& guide) { return std::ranges::find(before, guide) == before.end(); });
  if (caught) snapCatches = snapCatches() + 1;
  std::vector<ShowStageRect> outlines;
  for (const ShowStageBox& box : gesture.boxes)
    outlines.push_back(box.bounds.carried(gesture.unionRect, rect));
  drag = ShowStageDrag{.outlines = std::move(outlines),
                       .guides = std::move(guides),
                       .marquee = std::nullopt,
                       .tag = tag,
                       .showsGrid = snapOn() && !free};
}

// With snapping off, or free set, the engine is still asked, with snap false. An empty result
// means it gave no landing, and dragged then keeps its last rectangle.
std::optional<ShowStageModel::Landing> ShowStageModel::snap(const Gesture& gesture,
                                                            const ShowStageRect& wanted, bool free) {
  pb::SnapRectRequest request;
  *request.mutable_rect() = wanted.wire();
  request.set_threshold(0);
  *request.mutable_document() = document();
  request.set_slide_index(static_cast<std::uint32_t>(gesture.slide));
  for (const ShowStageBox& box : gesture.boxes) request.add_moving(box.element);
  request.set_grid(true);
  *request.mutable_from() = gesture.unionRect.wire();
  request.set_snap(snapOn() && !free);
  const auto answer = editor_.ask(std::move(request));
  if (!answer || !answer->has_snapped()) return std::nullopt;
  return Landing{ShowStageRect(answer->snapped()), guidesOf(answer->lines())};
}

std::optional<ShowStageModel::Landing> ShowStageModel::resize(const Gesture& gesture, ShowStageHandle handle,
                                                              QPointF delta, bool free) {
  pb::ResizeRectRequest request;
  *request.mutable_original() = gesture.unionRect.wire();
  request.set_handle(wireHandle(handle));
  request.set_dx(static_cast<float>(delta.x()));
  request.set_dy(static_cast<float>(delta.y()));
  request.set_min_size(0);
  request.set_snap(snapOn() && !free);
  *request.mutable_document() = document();
  request.set_slide_index(static_cast<std::uint32_t>(gesture.slide));
  for (const ShowStageBox& box : gesture.boxes) request.add_moving(box.element);
  request.set_threshold(0);
  request.set_grid(true);
  const auto answer = editor_.ask(std::move(request));
  if (!answer || !answer->has_resized()) return std::nullopt;
  return Landing{ShowStageRect(answer->resized()), guidesOf(answer->lines())};
}

void ShowStageModel::release() {
  if (!gesture_) return;
  // Copied because cancelDrag destroys the original. The gesture must end before anything is
  // selected, since select skips the panel refresh while one is in progress.
  const Gesture gesture = *gesture_;
  cancelDrag();
  if (gesture.moved) {
    const auto current = currentSlide();
    if (!current || current->slideId != gesture.slideId) return;
    const QString key = QString("show:%1:boxes:").arg(editor_.showId());
    if (std::holds_alternative<Gesture::Move>(gesture.kind)) {
      // A new number for each finished drag gives it a coalescing key of its own, apart from the
      // drag before: the third in show 7 gets "show:7:boxes:3".
      ++gestures_;
      place(gesture.slide, gesture.slideId, gesture.unionRect, gesture.now,
            gesture.boxes.size() == 1 ? moveBoxLabel : moveBoxesLabel, key + QString::number(gestures_));
    } else if (std::holds_alternative<Gesture::Resize>(gesture.kind)) {
      ++gestures_;
      place(gesture.slide, gesture.slideId, gesture.unionRect, gesture.now, resizeBoxLabel,
            key + QString::number(gestures_));
    } else {
      // Called for its side effect: the full read sets boxesOnSlide_, which keep compares with
      // later. The read by marquee below does not set it.
      boxes(gesture.slide);
      const auto touched = boxes(gesture.slide, gesture.now);
      select(touched ? listed(gesture.slideId, *touched) : std::vector<ShowStageBox>{});
    }
    return;
  }
  // Reached when the pointer did not pass the threshold. With 2, 5 and 9 selected, a plain press
  // and release on 5 leaves 5 alone.
  const auto* moving = std::get_if<Gesture::Move>(&gesture.kind);
  if (moving && moving->pick && selection().size() >= 2) {
    auto only = selection();
    std::erase_if(only, [&](const ShowStageBox& box) { return box.element != *moving->pick; });
    select(std::move(only));
  }
}

// Finishes the gesture first, then opens typing if this was a double click on a pressed box and
// the slide is still the same one.
bool ShowStageModel::release(bool doubleClick) {
  const auto pressed = session_.pressed;
  release();
  session_.pressed.reset();
  const auto place = currentSlide();
  if (!doubleClick || !pressed || !place || place->slideId != pressed->slideId) return false;
  leaveTyping();
  const auto still = currentSlide();
  if (!isEditable_ || !still) return false;
  ++session_.run;
  session_.freshAt.reset();
  return openTyping(still->slide, still->slideId, pressed->element);
}

bool ShowStageModel::place(int slide, std::uint64_t slideId, const ShowStageRect& from,
                           const ShowStageRect& to, const QString& label, const QString& key) {
  pb::EditOp op;
  auto* placing = op.mutable_place_boxes();
  placing->set_slide_index(static_cast<std::uint32_t>(slide));
  for (const ShowStageBox& box : selection()) {
    auto* element = placing->add_elements();
    element->set_element_index(box.element);
    element->set_kind(box.kind);
  }
  *placing->mutable_from() = from.wire();
  *placing->mutable_to() = to.wire();
  std::optional<pb::ApplyEditResponse> answer;
  {
    // The flag must drop before the code below runs, because keep returns at once while it is up.
    // An edit that changed nothing still returns true; false means the engine did not answer.
    const Placing inFlight(*this);
    answer = apply(std::move(op), label, key, true);
  }
  if (!answer || answer->unchanged()) {
    keep();
    return answer.has_value();
  }
  selectAnswered(slide, slideId, *answer);
  return true;
}

bool ShowStageModel::nudge(int across, int down, bool byCell) {
  const auto current = currentSlide();
  if (!isEditable_ || gesture_ || selection().empty() ||
      !std::ranges::all_of(selection(), &ShowStageBox::movable) || !current ||
      selection().front().slideId != current->slideId)
    return false;
  const ShowStageRect from = ShowStageRect::unite(boundsOf(selection()));
  pb::NudgeRectRequest request;
  *request.mutable_rect() = from.wire();
  request.set_across(across);
  request.set_down(down);
  request.set_by_cell(byCell);
  const auto answer = editor_.ask(std::move(request));
  if (!answer || !answer->has_nudged()) return false;
  // An x of 0.1 sent as a float comes back as about 0.1000000015, which differs from the double
  // 0.1 even when nothing moved.
  const ShowStageRect to(answer->nudged());
  // The answer comes back in floats: compare with what was sent, not with the doubles.
  if (to == ShowStageRect(from.wire())) return false;
  // Unlike a drag's, this key is the same for each nudge on the slide, so a run of arrow presses
  // can coalesce.
  return place(current->slide, current->slideId, from, to,
               selection().size() == 1 ? moveBoxLabel : moveBoxesLabel,
               QString("show:%1:boxes:%2:nudge").arg(editor_.showId()).arg(current->slideId));
}

}  // namespace qlm
