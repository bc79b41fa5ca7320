// Bringing the one selected box forward or sending it back in its slide's drawing order, and which
// video the stage plays silently over the canvas.
#include <QFileInfo>

#include "models/media/media_row.h"
#include "models/media/quiet_player_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"

namespace qlm {
namespace {

bool movesForward(ShowArrange arrange) {
  return arrange == ShowArrange::forward || arrange == ShowArrange::front;
}

// Finds the video that a target names, or null if the slide, the element or its kind no longer
// fits. The pointer leads into the given show, so it is good only while that show is unchanged.
const pb::VideoElement* videoAt(const pb::Show& show, const ShowStageTarget& target) {
  if (target.kind != pb::STAGE_ELEMENT_KIND_VIDEO) return nullptr;
  for (const pb::Slide& slide : show.slides()) {
    if (slide.id() != target.slideId) continue;
    // The bound is checked unsigned, before the index is cast to int for protobuf.
    if (target.element >= static_cast<std::uint32_t>(slide.elements_size())) return nullptr;
    const auto& element = slide.elements(static_cast<int>(target.element));
    return element.has_video() ? &element.video() : nullptr;
  }
  return nullptr;
}

}  // namespace

// Refuses during a gesture, and when the selected box is not on the current slide, since its
// element index would then be looked up in the wrong slide's boxes. The box's own forward and
// backward flags decide the rest.
bool ShowStageModel::canArrange(ShowArrange arrange) {
  const auto box = selectedBox();
  const auto place = currentSlide();
  if (!isEditable_ || gesture_ || !box || !place || box->slideId != place->slideId) return false;
  const auto listed = boxes(place->slide);
  if (!listed) return false;
  const auto found = std::ranges::find(*listed, box->element, &Box::element_index);
  if (found == listed->end()) return false;
  return movesForward(arrange) ? found->forward() : found->backward();
}

bool ShowStageModel::arrange(ShowArrange arrange) {
  // Also vouches for the place and the box, which are dereferenced below without another check.
  if (!canArrange(arrange)) return false;
  const auto place = currentSlide();
  const auto box = selectedBox();
  pb::EditOp op;
  auto* arranging = op.mutable_arrange_box();
  arranging->set_slide_index(static_cast<std::uint32_t>(place->slide));
  arranging->mutable_element()->set_element_index(box->element);
  arranging->mutable_element()->set_kind(box->kind);
  arranging->set_toward(ShowArranges::toward(arrange));
  std::optional<pb::ApplyEditResponse> answer;
  {
    // Placing lasts for the apply call alone; its block ends before the selection is kept or
    // renewed.
    const Placing placing(*this);
    answer = apply(std::move(op), ShowArranges::title(arrange), {}, true);
  }
  // An edit that changed nothing counts as not arranged, and the selection is kept as it was.
  if (!answer || answer->unchanged()) {
    keep();
    return false;
  }
  // A new drawing order can give the box another element index, so the selection is taken from the
  // answer and not from the old box.
  selectAnswered(place->slide, place->slideId, *answer);
  return true;
}

// Picks the selected video, or the slide's background video when nothing is selected.
std::optional<ShowCanvasVideo> ShowStageModel::canvasVideo() const {
  if (!isEditable_) return std::nullopt;
  // Fills in what the panel leaves open: no looping, the "cover" fit, and media 0 for a video
  // without a clip.
  const auto described = [this](const ShowStageElementPanel& face, const ShowStageRect& frame) {
    return ShowCanvasVideo{face.target, frame, face.loops.value_or(false), face.fit.value_or("cover"),
                           videoMedia(face.target).value_or(0)};
  };
  if (const auto box = selectedBox()) {
    const auto& face = panel().selected;
    // The panel's face has to describe the very box that is selected. Otherwise one element's
    // video would be given another's frame.
    if (!face || face->target.kind != pb::STAGE_ELEMENT_KIND_VIDEO || face->target.slideId != box->slideId ||
        face->target.element != box->element)
      return std::nullopt;
    return described(*face, box->bounds);
  }
  // Something is selected that is not one single box, so the background does not step in either.
  if (!selection().empty()) return std::nullopt;
  const auto& face = panel().background;
  const auto place = currentSlide();
  if (!face || face->target.kind != pb::STAGE_ELEMENT_KIND_VIDEO || !place ||
      face->target.slideId != place->slideId)
    return std::nullopt;
  // A background has no box of its own and takes the whole slide as its frame.
  return described(*face, wholeSlide);
}

std::optional<std::uint64_t> ShowStageModel::videoMedia(const ShowStageTarget& target) const {
  const auto* video = videoAt(editor_.show(), target);
  if (!video || video->media() == 0) return std::nullopt;
  return video->media();
}

std::optional<QuietVideo> ShowStageModel::canvasClip(const ShowStageTarget& target,
                                                     const std::function<QString(const QString&)>& locate) {
  const auto media = videoMedia(target);
  if (!media) return std::nullopt;
  // Read quietly: a clip that is gone only plays nothing.
  pb::GetMediaRequest request;
  // Each step below can end in no clip: a failed call, a status other than OK, an item without a
  // reference, or an empty path hint.
  request.set_media(*media);
  const auto response = editor_.call(pb::envelope(std::move(request)));
  if (!response || response->status() != pb::Response::QLM_OK || !response->has_get_media() ||
      !response->get_media().has_media())
    return std::nullopt;
  const pb::MediaItem& item = response->get_media().media();
  if (!item.has_ref() || item.ref().path_hint().empty()) return std::nullopt;
  const MediaRow row(item);
  // The row's copy path comes first. Only without one is locate asked about the path hint, and a
  // caller may leave locate empty.
  const QString file = !row.copyPath.isEmpty()
                           ? row.copyPath
                           : (locate ? locate(QString::fromStdString(item.ref().path_hint())) : QString());
  // A file that has gone, or a library that cannot say where it is, plays nothing and offers no bar.
  if (file.isEmpty() || !QFileInfo(file).isFile()) return std::nullopt;
  QuietVideo clip;
  clip.media = *media;
  clip.url = file;
  clip.inPointNs = 0;
  // A duration of 0 leaves the length unset instead of giving a clip of no length.
  if (item.duration_ns() != 0) clip.lengthNs = item.duration_ns();
  return clip;
}

}  // namespace qlm
