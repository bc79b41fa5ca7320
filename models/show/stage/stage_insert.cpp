// The stage's Insert menu: the seven kinds of element that can go on the slide, the pickers of the
// two that need a choice first, and the insert itself, one undo step that selects what it made and,
// for a text box, opens typing in it.
#include <QPointer>

#include "models/live/countdown/countdown_picker_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"

namespace qlm {

QString ShowStageModel::insertLabel(ShowStageInsertKind kind) {
  switch (kind) {
    case ShowStageInsertKind::text: return "Insert text box";
    case ShowStageInsertKind::shape: return "Insert shape";
    case ShowStageInsertKind::lowerThird: return "Insert lower third";
    case ShowStageInsertKind::qr: return "Insert QR code";
    case ShowStageInsertKind::media: return "Insert media";
    case ShowStageInsertKind::countdown: return "Insert countdown";
    case ShowStageInsertKind::clock: return "Insert clock";
  }
  return {};
}

// Media maps to a picture here, but insert does not rely on that: it takes picture or video from
// the file picked.
pb::StageElementKind ShowStageModel::insertElementKind(ShowStageInsertKind kind) {
  switch (kind) {
    case ShowStageInsertKind::text: return pb::STAGE_ELEMENT_KIND_TEXT;
    case ShowStageInsertKind::shape: return pb::STAGE_ELEMENT_KIND_SHAPE;
    case ShowStageInsertKind::lowerThird: return pb::STAGE_ELEMENT_KIND_LOWER_THIRD;
    case ShowStageInsertKind::qr: return pb::STAGE_ELEMENT_KIND_QR;
    case ShowStageInsertKind::media: return pb::STAGE_ELEMENT_KIND_PICTURE;
    case ShowStageInsertKind::countdown: return pb::STAGE_ELEMENT_KIND_COUNTDOWN;
    case ShowStageInsertKind::clock: return pb::STAGE_ELEMENT_KIND_CLOCK;
  }
  return pb::STAGE_ELEMENT_KIND_UNSPECIFIED;
}

// Entries are listed whether usable or not; one that cannot be used carries its reason. Without a
// slide that is all of them, otherwise those whose element kind the stage read reports as refused.
std::vector<ShowStageInsertItem> ShowStageModel::insertItems() {
  struct Face {
    const char* glyph;
    const char* title;
    const char* hint;
  };
  const auto face = [](ShowStageInsertKind kind) -> Face {
    switch (kind) {
      case ShowStageInsertKind::text: return {"T", "Text", "a text box"};
      case ShowStageInsertKind::shape: return {"▢", "Shape", "a rectangle"};
      case ShowStageInsertKind::lowerThird: return {"▬", "Lower third", "name and title"};
      case ShowStageInsertKind::qr: return {"▦", "QR code", "scan to open"};
      case ShowStageInsertKind::media: return {"▣", "Media", "picture or video"};
      case ShowStageInsertKind::countdown: return {"◷", "Countdown", "timer to a start"};
      case ShowStageInsertKind::clock: return {"◷", "Clock", "time of day"};
    }
    return {"", "", ""};
  };
  const auto place = currentSlide();
  std::vector<pb::StageElementKind> refused;
  if (place) {
    // A read that fails leaves every entry usable: the engine still refuses a second one.
    if (const auto read = stageRead(place->slide))
      for (const int kind : read->insert_refused())
        refused.push_back(static_cast<pb::StageElementKind>(kind));
  }
  std::vector<ShowStageInsertItem> items;
  for (const ShowStageInsertKind kind : ShowStageInsertKinds::all) {
    const Face words = face(kind);
    ShowStageInsertItem item{kind, words.glyph, words.title, words.hint, std::nullopt};
    // The missing slide is tested first, so its reason wins. Media is exempt from the refused list
    // because its entry stands for two element kinds, and which one is not known until a file is
    // picked.
    if (!place)
      item.disabledReason = insertNoSlideReason;
    else if (kind != ShowStageInsertKind::media &&
             std::ranges::find(refused, insertElementKind(kind)) != refused.end())
      item.disabledReason = insertHeldReason;
    items.push_back(std::move(item));
  }
  return items;
}

// Builds one insert edit for the current slide and applies it. The media argument matters only for
// the media kind and the timer only for the countdown. False comes back for no slide, a missing or
// unfit choice, or an edit that got no answer.
bool ShowStageModel::insert(ShowStageInsertKind kind, std::optional<MediaPick> media, std::uint64_t timer) {
  const auto place = currentSlide();
  if (!place) return false;
  leaveTyping();
  pb::EditOp op;
  auto* inserting = op.mutable_insert_new_element();
  inserting->set_slide_index(static_cast<std::uint32_t>(place->slide));
  switch (kind) {
    case ShowStageInsertKind::media:
      // Turned away before any edit is sent: the pick must have a nonzero id and be an image or a
      // video.
      if (!media || media->media == 0) return false;
      if (media->kind == pb::MediaItem::MEDIA_KIND_IMAGE)
        inserting->set_kind(pb::STAGE_ELEMENT_KIND_PICTURE);
      else if (media->kind == pb::MediaItem::MEDIA_KIND_VIDEO)
        inserting->set_kind(pb::STAGE_ELEMENT_KIND_VIDEO);
      else
        return false;
      inserting->set_media(media->media);
      inserting->set_placement(pb::EditOp::InsertNewElement::PLACEMENT_ELEMENT);
      break;
    case ShowStageInsertKind::countdown:
      // Zero means no timer here; the media picker passes it for that reason.
      if (timer == 0) return false;
      inserting->set_kind(pb::STAGE_ELEMENT_KIND_COUNTDOWN);
      inserting->set_timer(timer);
      break;
    default: inserting->set_kind(insertElementKind(kind)); break;
  }
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), insertLabel(kind), {}, true);
  }
  // keep was held off while the edit was in flight, so on failure it runs now to bring the
  // selection up to date.
  if (!answer) {
    keep();
    return false;
  }
  // The insert stands even if editing was switched off while the engine worked, so this reports
  // success but leaves selection and typing alone.
  if (!isEditable_) return true;
  // The slide may have moved in the show meanwhile; find it by its id.
  const int slide = slideIndex(place->slideId).value_or(place->slide);
  selectAnswered(slide, place->slideId, *answer);
  if (kind == ShowStageInsertKind::text && answer->elements_size() > 0) {
    // freshAt ties the new typing run to the revision that made the box, whereas a double click on
    // an existing box clears it. If typing does not open, the mark is taken back.
    ++session_.run;
    session_.freshAt = answer->revision();
    if (!openTyping(slide, place->slideId, answer->elements(0))) session_.freshAt.reset();
  }
  return true;
}

// Null without a current slide, so callers must check. The insert goes to the slide that is
// current when the pick is used, not when the picker was made.
std::unique_ptr<MediaPickerModel> ShowStageModel::insertMediaPicker() {
  if (!currentSlide()) return nullptr;
  // The caller owns the picker, which may outlive the stage. QPointer turns null when the stage is
  // destroyed, and onUse then returns false.
  QPointer<ShowStageModel> stage(this);
  return std::make_unique<MediaPickerModel>(
      editor_.core(),
      MediaPickerModel::Options{.title = insertMediaTitle,
                                .kinds = {pb::MediaItem::MEDIA_KIND_IMAGE, pb::MediaItem::MEDIA_KIND_VIDEO},
                                .committed = 0,
                                .preview = {},
                                .workQueue = editor_.workQueue(),
                                .onWall = editor_.serviceOnWall,
                                .onUse = [stage](const MediaPick& pick) {
                                  return stage && stage->insert(ShowStageInsertKind::media, pick, 0);
                                }});
}

// Works as the media picker does, but hands on a timer id; the result of insert goes back to the
// picker.
std::unique_ptr<CountdownPickerModel> ShowStageModel::insertCountdownPicker() {
  if (!currentSlide()) return nullptr;
  QPointer<ShowStageModel> stage(this);
  return std::make_unique<CountdownPickerModel>(
      editor_.core(), CountdownPickerMode::insert(), [stage](std::uint64_t timer) {
        return stage && stage->insert(ShowStageInsertKind::countdown, std::nullopt, timer);
      });
}

}  // namespace qlm
