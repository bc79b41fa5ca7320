// What the operator changes from the side panel: each is one edit of one element, which the engine
// checks against what the element takes; afterwards the selection follows what the engine answered.
#include <QPointer>
#include <cmath>

#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The kind goes along with the index, so the request says what the panel took the element to be,
// and not only where it stood.
pb::EditOp::StageElement named(const ShowStageTarget& target) {
  pb::EditOp::StageElement element;
  element.set_element_index(target.element);
  element.set_kind(target.kind);
  return element;
}

// Only an exact match counts. Any other word gives nothing instead of false, so a mistyped value
// can never pass for "off".
std::optional<bool> onOff(const QString& text, const QString& on, const QString& off) {
  if (text == on) return true;
  if (text == off) return false;
  return std::nullopt;
}

// The text a panel control sends, as the value the engine reads for that setting.
std::optional<pb::Value> wire(pb::ElementSetting setting, const QString& text) {
  pb::Value value;
  // Fills the shared `value` with a bool and returns it. With "play" and "hold" as the pair,
  // "hold" gives false, while "off" matches neither and gives nothing.
  const auto flag = [&](const QString& on, const QString& off) -> std::optional<pb::Value> {
    const auto read = onOff(text, on, off);
    if (!read) return std::nullopt;
    value.set_bool_value(*read);
    return value;
  };
  switch (setting) {
    case pb::ELEMENT_SETTING_FILL:
      if (const auto colour = ShowEditorModel::rgba(text)) {
        *value.mutable_rgba_value() = *colour;
        return value;
      }
      return std::nullopt;
    // These texts go on as they are, empty ones included; no choice id is checked against its list
    // here.
    case pb::ELEMENT_SETTING_FIT:
    case pb::ELEMENT_SETTING_NAME:
    case pb::ELEMENT_SETTING_TITLE:
    case pb::ELEMENT_SETTING_URL:
    case pb::ELEMENT_SETTING_SHOWS: value.set_string_value(utf8(text)); return value;
    // The "on" and "off" are the ids of the choice lists: "Keep size" sends "off" for TOO_LONG and
    // "12 h" sends "on" for TWELVE_HOUR.
    case pb::ELEMENT_SETTING_LOOPS:
    case pb::ELEMENT_SETTING_TOO_LONG:
    case pb::ELEMENT_SETTING_TWELVE_HOUR:
    case pb::ELEMENT_SETTING_SECONDS: return flag("on", "off");
    case pb::ELEMENT_SETTING_PLAYS: return flag("play", "hold");
    case pb::ELEMENT_SETTING_VOLUME: {
      bool ok = false;
      // The volume is a share and not a percentage: "0.5" passes and "50" is refused. The range
      // test below is a negated "inside", so "nan", which toFloat can read, fails it too.
      const float volume = text.toFloat(&ok);
      // Whole, with no blanks around it: QString::toFloat forgives those.
      if (!ok || text != text.trimmed() || !(volume >= 0 && volume <= 1)) return std::nullopt;
      value.set_float_value(volume);
      return value;
    }
    // A setting without a case gives no value, and setValue then sends nothing. A new setting
    // needs its case here before a control can change it.
    default: return std::nullopt;
  }
}

}  // namespace

// Finds the element in the slide's present boxes and makes its box the whole selection. Where an
// element has several boxes, the first in the list, the lowest, is taken.
bool ShowStageModel::selectElement(std::uint32_t element) {
  const auto place = currentSlide();
  if (!isEditable_ || !place) return false;
  const auto listed = boxes(place->slide);
  if (!listed) return false;
  const auto box = std::ranges::find(*listed, element, &Box::element_index);
  if (box == listed->end()) return false;
  // A drag under way began on the old selection, so it is dropped before the selection changes.
  cancelDrag();
  // The local `listed` hides the method of the same name, which is why the call goes through
  // `this`.
  select(this->listed(place->slideId, {*box}));
  return true;
}

bool ShowStageModel::selectBackground() {
  if (!isEditable_ || !panel().background) return false;
  cancelDrag();
  select({});
  // Raised after the box selection is emptied, so that it holds once both are done.
  backgroundSelected = true;
  return true;
}

bool ShowStageModel::removeSelectedBackground() {
  const auto place = currentSlide();
  if (!isEditable_ || !backgroundSelected() || !panel().background || !place) return false;
  // Lowered before the edit, so the panel refresh that follows finds it already down and has no
  // old target to compare.
  backgroundSelected = false;
  pb::EditOp op;
  op.mutable_remove_element()->set_slide_index(static_cast<std::uint32_t>(place->slide));
  op.mutable_remove_element()->set_element_index(panel().background->target.element);
  return slideEdit(std::move(op), mediaRemoveLabel);
}

// removeSelectedBackground refuses unless the background is selected, so it is selected first.
// Without a background the first half answers false and nothing is sent.
bool ShowStageModel::removeSelectedBackgroundLine() {
  return selectBackground() && removeSelectedBackground();
}

bool ShowStageModel::setValue(pb::ElementSetting setting, const QString& text,
                              const ShowStageTarget& target) {
  if (!isEditable_) return false;
  // The slide is looked up by the target's id and not taken from the stage: a control that commits
  // after the operator has moved on still writes to the slide it was showing. A slide that is gone
  // ends the edit here.
  const auto slide = slideIndex(target.slideId);
  if (!slide) return false;
  const auto value = wire(setting, text);
  if (!value) return false;
  pb::EditOp op;
  auto* set = op.mutable_set_element_value();
  set->set_slide_index(static_cast<std::uint32_t>(*slide));
  *set->mutable_element() = named(target);
  set->set_setting(setting);
  *set->mutable_value() = *value;
  // True means that the engine answered, which includes an answer that changed nothing.
  return apply(std::move(op), elementEditLabel, {}, true).has_value();
}

bool ShowStageModel::setBoxEdge(pb::EditOp::SetBoxEdge::BoxEdge edge, const QString& typed,
                                const ShowStageTarget& target) {
  if (!isEditable_) return false;
  QString trimmed = typed;
  // Blanks, tabs and percent signs come off both ends, so " 12.5 % " becomes "12.5". The number is
  // sent in percent, as 12.5 and not 0.125.
  const auto trimmable = [](QChar c) { return c == ' ' || c == '\t' || c == '%'; };
  while (!trimmed.isEmpty() && trimmable(trimmed.front())) trimmed.remove(0, 1);
  while (!trimmed.isEmpty() && trimmable(trimmed.back())) trimmed.chop(1);
  const auto slide = slideIndex(target.slideId);
  if (!slide) return false;
  bool ok = false;
  const float percent = trimmed.toFloat(&ok);
  // An empty field fails in toFloat. The second test catches white space the loops above leave,
  // such as a line break, which toFloat would forgive; the third stops "inf" and "nan".
  if (!ok || trimmed != trimmed.trimmed() || !std::isfinite(percent)) return false;
  pb::EditOp op;
  auto* set = op.mutable_set_box_edge();
  set->set_slide_index(static_cast<std::uint32_t>(*slide));
  *set->mutable_element() = named(target);
  set->set_edge(edge);
  set->set_percent(percent);
  // Only the undo label depends on this: X and Y count as a move, the other edges as a resize.
  const bool moves = edge == pb::EditOp::SetBoxEdge::BOX_EDGE_X || edge == pb::EditOp::SetBoxEdge::BOX_EDGE_Y;
  std::optional<pb::ApplyEditResponse> answer;
  {
    // The braces end Placing before keep() runs, so the selection is carried over outside it. The
    // edits below that use Placing keep the same order.
    const Placing placing(*this);
    answer = apply(std::move(op), moves ? moveBoxLabel : resizeBoxLabel, {}, true);
  }
  keep();
  return answer.has_value();
}

bool ShowStageModel::useAsBackground(const ShowStageTarget& target) {
  if (!isEditable_) return false;
  const auto slide = slideIndex(target.slideId);
  if (!slide) return false;
  pb::EditOp op;
  op.mutable_use_as_background()->set_slide_index(static_cast<std::uint32_t>(*slide));
  *op.mutable_use_as_background()->mutable_element() = named(target);
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), useAsBackgroundLabel, {}, true);
  }
  // The background is no box, so the box that became it cannot stay selected. After a refusal the
  // selection stays, and keep() only checks it against the slide.
  if (answer) select({});
  keep();
  return answer.has_value();
}

bool ShowStageModel::useAsElement() {
  const auto place = currentSlide();
  if (!isEditable_ || !place) return false;
  pb::EditOp op;
  op.mutable_use_as_element()->set_slide_index(static_cast<std::uint32_t>(place->slide));
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), useAsElementLabel, {}, true);
  }
  if (!answer) {
    keep();
    return false;
  }
  // The selection comes before refreshPanel, which builds the selected element's face from
  // whatever box is selected at that moment.
  selectAnswered(place->slide, place->slideId, *answer);
  refreshPanel();
  return true;
}

bool ShowStageModel::replaceMedia(const ShowStageTarget& target, const MediaPick& pick) {
  // Media 0 stands for no pick, so it never reaches the engine.
  if (!isEditable_ || pick.media == 0) return false;
  const auto slide = slideIndex(target.slideId);
  if (!slide) return false;
  pb::EditOp op;
  auto* replace = op.mutable_replace_media();
  replace->set_slide_index(static_cast<std::uint32_t>(*slide));
  *replace->mutable_element() = named(target);
  replace->set_media(pick.media);
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), replaceMediaLabel, {}, true);
  }
  if (!answer) {
    keep();
    return false;
  }
  const auto place = currentSlide();
  // When the panel already shows this very target, the selection is left alone. Otherwise the
  // boxes the answer names are selected, but only while their slide is still on the stage: a pick
  // made for a slide the operator has left must not select anything there.
  const bool sameFace = panel().selected && panel().selected->target == target;
  if (!sameFace && place && place->slideId == target.slideId)
    selectAnswered(place->slide, target.slideId, *answer);
  refreshPanel();
  return true;
}

std::unique_ptr<MediaPickerModel> ShowStageModel::replacePicker(const ShowStageTarget& target) {
  // The pointer turns null when the stage is destroyed, so a later pick answers false. The target
  // is copied into the callback, so the pick goes to the element the picker was opened for,
  // whatever is selected by then.
  QPointer<ShowStageModel> stage(this);
  return std::make_unique<MediaPickerModel>(
      editor_.core(),
      MediaPickerModel::Options{.title = replaceMediaLabel,
                                .kinds = {pb::MediaItem::MEDIA_KIND_IMAGE, pb::MediaItem::MEDIA_KIND_VIDEO},
                                .committed = 0,
                                .preview = {},
                                .workQueue = editor_.workQueue(),
                                .onWall = editor_.serviceOnWall,
                                .onUse = [stage, target](const MediaPick& pick) {
                                  return stage && stage->replaceMedia(target, pick);
                                }});
}

bool ShowStageModel::restyle(std::vector<LookField> fields, const pb::PlacedBox& look, const QString& key) {
  // An open box is read with its words as typed, and typing ends first if that reading is
  // arranged. This stands ahead of the checks below, so that the place and the selection they use
  // are the ones left after typing has ended.
  if (typing()) {
    if (const auto slide = slideIndex(typing()->slideId)) {
      const auto read = readTyping(*slide, typing()->element, session_.typed, session_.freshAt.value_or(0));
      if (read && read->arranged()) leaveTyping();
    }
  }
  const auto place = currentSlide();
  // Only the first box's slide is compared, which relies on a selection never spanning two slides.
  if (!isEditable_ || fields.empty() || selection().empty() || !place ||
      selection().front().slideId != place->slideId)
    return false;
  pb::EditOp op;
  auto* restyling = op.mutable_restyle_boxes();
  restyling->set_slide_index(static_cast<std::uint32_t>(place->slide));
  for (const ShowStageBox& box : selection()) {
    auto* element = restyling->add_elements();
    element->set_element_index(box.element);
    element->set_kind(box.kind);
  }
  *restyling->mutable_look() = look;
  // The look is sent whole, and the fields say which parts of it are meant. setAlign fills in the
  // alignment alone and names only that field, so the look's other, empty parts are not asked for.
  for (const LookField field : fields) restyling->add_fields(field);
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), restyleLabel, key, true);
  }
  if (!answer) {
    keep();
    return false;
  }
  // An unchanged answer leaves the selection as it is; the panel and the typing box are refreshed
  // either way.
  if (!answer->unchanged()) selectAnswered(place->slide, place->slideId, *answer);
  refreshPanel();
  refillTyping();
  return true;
}

bool ShowStageModel::setAlign(pb::Align align) {
  pb::PlacedBox look;
  look.set_align(align);
  return restyle({pb::EditOp::RestyleBoxes::LOOK_FIELD_ALIGN}, look, {});
}

}  // namespace qlm
