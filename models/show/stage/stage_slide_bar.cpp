// The bar of the current slide's own settings beside the stage: its transition, and its media (the
// background picture or video and the sound that plays with it).
#include <QPointer>

#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"

namespace qlm {
namespace {

// The pointer leads into the response passed in, so that response must outlive it; callers keep
// the read in a local for this. The first panel marked as background wins, and null means there is
// none.
const pb::ElementPanel* backgroundPanel(const pb::SlideBoxesResponse& read) {
  for (const pb::ElementPanel& face : read.panels())
    if (face.background()) return &face;
  return nullptr;
}

}  // namespace

// Nothing comes back both when no slide is shown and when the slide has no transition, so
// removeTransition can use this as its test for having something to remove.
std::optional<TransitionPick> ShowStageModel::slideTransition() const {
  const auto slide = shownSlide();
  if (!slide || !slide->has_transition()) return std::nullopt;
  return TransitionPick::from(slide->transition());
}

bool ShowStageModel::pickTransition(const TransitionPick& pick) {
  const auto place = currentSlide();
  if (!place) return false;
  // A pick reads back without what its effect ignores, so compare what would run.
  if (const auto current = slideTransition(); current && current->runsLike(pick)) return false;
  pb::Value value;
  *value.mutable_transition_value()->mutable_transition() = pick.transition();
  return slideEdit(ShowBlocks::slideProperty(place->slide, "transition", value), "Edit block");
}

bool ShowStageModel::removeTransition() {
  const auto place = currentSlide();
  if (!place || !slideTransition()) return false;
  pb::Value value;
  // Called for its side effect: the value now holds a transition value with no transition inside,
  // whereas pickTransition fills that field in.
  value.mutable_transition_value();
  return slideEdit(ShowBlocks::slideProperty(place->slide, "transition", value), "Remove block");
}

std::shared_ptr<MediaPickerModel> ShowStageModel::slideMediaPicker(const MediaPickerModel::Kinds& kinds) {
  if (!currentSlide()) return nullptr;
  // The audio tab comes first just for a picker limited to sound; any other set of kinds starts on
  // images. The previous picker's tab then wins if that picker was made for the same kinds.
  MediaPickerTab tab = kinds == MediaPickerModel::Kinds{pb::MediaItem::MEDIA_KIND_AUDIO}
                           ? MediaPickerTab::audio
                           : MediaPickerTab::images;
  if (slideMediaPickerHeld_ && slideMediaPickerHeldKinds_ == kinds) tab = slideMediaPickerHeld_->tab();
  // The picker is shared and can outlive the stage. QPointer turns null when the stage is
  // destroyed, so a late onUse answers false instead of calling into a dead object.
  QPointer<ShowStageModel> stage(this);
  auto picker = std::make_shared<MediaPickerModel>(
      editor_.core(), MediaPickerModel::Options{.title = mediaTitle,
                                                .kinds = kinds,
                                                .committed = 0,
                                                .preview = {},
                                                .workQueue = editor_.workQueue(),
                                                .onWall = editor_.serviceOnWall,
                                                .onUse = [stage](const MediaPick& pick) {
                                                  return stage && stage->pickMedia(pick);
                                                }});
  picker->setTab(tab);
  slideMediaPickerHeld_ = picker;
  slideMediaPickerHeldKinds_ = kinds;
  return picker;
}

bool ShowStageModel::pickMedia(const MediaPick& pick) {
  const auto place = currentSlide();
  if (pick.media == 0 || !place) return false;
  if (pick.kind == pb::MediaItem::MEDIA_KIND_IMAGE || pick.kind == pb::MediaItem::MEDIA_KIND_VIDEO) {
    const auto read = stageRead(place->slide);
    if (!read) return false;
    pb::EditOp op;
    if (const auto* background = backgroundPanel(*read)) {
      auto* replace = op.mutable_replace_media();
      replace->set_slide_index(static_cast<std::uint32_t>(place->slide));
      replace->mutable_element()->set_element_index(background->element_index());
      // The kind describes the background that is there now, not the picked one: putting a picture
      // over a video sends the video kind with the picture's media id. The insert below takes its
      // kind from the pick, as there is no element yet.
      replace->mutable_element()->set_kind(background->has_video() ? pb::STAGE_ELEMENT_KIND_VIDEO
                                                                   : pb::STAGE_ELEMENT_KIND_PICTURE);
      replace->set_media(pick.media);
      return slideEdit(std::move(op), replaceMediaLabel);
    }
    auto* inserting = op.mutable_insert_new_element();
    inserting->set_slide_index(static_cast<std::uint32_t>(place->slide));
    inserting->set_kind(pick.isVideo() ? pb::STAGE_ELEMENT_KIND_VIDEO : pb::STAGE_ELEMENT_KIND_PICTURE);
    inserting->set_media(pick.media);
    inserting->set_timer(0);
    inserting->set_placement(pb::EditOp::InsertNewElement::PLACEMENT_BACKGROUND);
    return slideEdit(std::move(op), "Add block");
  }
  if (pick.kind == pb::MediaItem::MEDIA_KIND_AUDIO) {
    if (shownSlide()->audio_cue() == pick.media) return false;
    pb::Value value;
    value.set_u64_value(pick.media);
    return slideEdit(ShowBlocks::slideProperty(place->slide, "audio_cue", value), "Add block");
  }
  return false;
}

// The sound is tested first because it needs no stage read. A read that fails counts as no
// background.
bool ShowStageModel::slideHasMedia() {
  const auto place = currentSlide();
  if (!place) return false;
  if (shownSlide()->audio_cue() != 0) return true;
  const auto read = stageRead(place->slide);
  return read && backgroundPanel(*read);
}

// Takes away one thing per call, the background before the sound. On a slide with both, the first
// call removes the picture or video and slideHasMedia stays true; a second call clears the sound.
bool ShowStageModel::removeMedia() {
  const auto place = currentSlide();
  if (!place) return false;
  if (const auto read = stageRead(place->slide)) {
    if (const auto* background = backgroundPanel(*read)) {
      pb::EditOp op;
      op.mutable_remove_element()->set_slide_index(static_cast<std::uint32_t>(place->slide));
      op.mutable_remove_element()->set_element_index(background->element_index());
      return slideEdit(std::move(op), mediaRemoveLabel);
    }
  }
  if (shownSlide()->audio_cue() == 0) return false;
  pb::Value value;
  // Zero is how a slide says it has no sound; slideHasMedia tests for the same value.
  value.set_u64_value(0);
  return slideEdit(ShowBlocks::slideProperty(place->slide, "audio_cue", value), mediaRemoveLabel);
}

}  // namespace qlm
