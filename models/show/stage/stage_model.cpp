/*
 * Holds the stage's selection, keeps it in step with the show and carries edits to the engine. An
 * edit goes through apply, which can reload the show; the reload calls keep, which matches the
 * selected boxes against a new listing. Operations that settle the selection themselves raise
 * placing_ around apply so that this call does nothing, then select or call keep once the flag is
 * down. Box listings are cached until the editor's answers age changes.
 */
#include "models/show/stage/stage_model.h"

#include <algorithm>

#include "models/chrome/toast_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_gesture.h"
#include "platform/strings.h"

namespace qlm {

ShowStageModel& ShowEditorModel::stage() {
  if (!stage_) stage_ = std::make_unique<ShowStageModel>(*this);
  return static_cast<ShowStageModel&>(*stage_);
}

// The hooks capture this, so the destructor has to clear them before the editor can call into a
// stage that is gone.
ShowStageModel::ShowStageModel(ShowEditorModel& editor) : editor_(editor) {
  editor.partners.keep = [this] { keep(); };
  editor.partners.undoInBox = [this](bool redo) { return undoInBox(redo); };
  editor.partners.selectedElement = [this]() -> std::optional<std::uint32_t> {
    if (const auto box = selectedBox()) return box->element;
    return std::nullopt;
  };
}

ShowStageModel::~ShowStageModel() {
  editor_.partners.keep = nullptr;
  editor_.partners.undoInBox = nullptr;
  editor_.partners.selectedElement = nullptr;
}

pb::DocumentRef ShowStageModel::document() const { return editor_.showRef(); }

std::optional<ShowStageModel::Place> ShowStageModel::currentSlide() const {
  const int index = editor_.currentSlide();
  const auto& slides = editor_.show().slides();
  if (index < 0 || index >= slides.size()) return std::nullopt;
  return Place{index, slides[index].id()};
}

std::optional<int> ShowStageModel::slideIndex(std::uint64_t slideId) const {
  const auto& slides = editor_.show().slides();
  for (int index = 0; index < slides.size(); ++index)
    if (slides[index].id() == slideId) return index;
  return std::nullopt;
}

std::optional<ShowStageBox> ShowStageModel::selectedBox() const {
  if (selection().size() != 1) return std::nullopt;
  return selection().front();
}

// Sorting by element makes the comparison blind to the order of picking: 5 then 2 equals 2 then 5.
// An equal selection is not set again. Choosing boxes drops the background selection.
void ShowStageModel::select(std::vector<ShowStageBox> boxes) {
  std::ranges::stable_sort(boxes, {}, &ShowStageBox::element);
  if (!boxes.empty() && backgroundSelected()) backgroundSelected = false;
  if (boxes == selection()) return;
  selection = std::move(boxes);
  if (!gesture_) refreshPanel();
}

// Returns whether there was anything to clear, be it boxes, a gesture or the background, so it
// must look before it clears.
bool ShowStageModel::clearSelection() {
  const bool had = !selection().empty() || gesture_ ? true : backgroundSelected();
  cancelDrag();
  select({});
  backgroundSelected = false;
  return had;
}

void ShowStageModel::cancelDrag() {
  gesture_.reset();
  if (drag()) drag = std::nullopt;
}

void ShowStageModel::setEditable(bool editable) {
  isEditable_ = editable;
  if (!editable) {
    leaveTyping();
    clearSelection();
  }
  // Needed even after clearSelection, because clearing an empty selection refreshes nothing.
  refreshPanel();
}

// Lookups must come through here first: a changed age drops the whole cache before anything is
// found in it.
ShowStageModel::Answers& ShowStageModel::answers() {
  if (answers_.age != editor_.answersAge()) answers_ = {.age = editor_.answersAge(), .boxes = {}, .lines = {}};
  return answers_;
}

// An empty optional means the engine did not answer; a slide without boxes gives an empty list.
// Only whole-slide reads are cached and set boxesOnSlide_; a read limited by touching goes to the
// engine each time.
std::optional<std::vector<ShowStageModel::Box>> ShowStageModel::boxes(int slide,
                                                                      std::optional<ShowStageRect> touching) {
  slide = std::max(slide, 0);
  if (!touching) {
    if (const auto kept = answers().boxes.find(slide); kept != answers_.boxes.end()) {
      boxesOnSlide_ = static_cast<int>(kept->second.size());
      return kept->second;
    }
  }
  pb::SlideBoxesRequest request;
  *request.mutable_document() = document();
  request.set_slide_index(static_cast<std::uint32_t>(std::max(slide, 0)));
  if (touching) *request.mutable_touching() = touching->wire();
  request.set_with_panels(true);
  auto answer = editor_.ask(std::move(request));
  if (!answer) return std::nullopt;
  std::vector<Box> listed(answer->boxes().begin(), answer->boxes().end());
  if (!touching) {
    boxesOnSlide_ = answer->boxes_size();
    answers().boxes[slide] = listed;
  }
  return listed;
}

std::vector<ShowStageBox> ShowStageModel::listed(std::uint64_t slideId, const std::vector<Box>& boxes) {
  std::vector<ShowStageBox> stageBoxes;
  stageBoxes.reserve(boxes.size());
  for (const Box& box : boxes) {
    stageBoxes.push_back({.slideId = slideId,
                          .element = box.element_index(),
                          .kind = box.kind(),
                          .bounds = box.has_bounds() ? ShowStageRect(box.bounds()) : ShowStageRect(),
                          .sides = box.side_handles(),
                          .movable = box.movable()});
  }
  return stageBoxes;
}

// Callers can tell two cases apart: an empty result got no answer, and one marked unchanged
// altered nothing. Neither notes a revision or reloads.
std::optional<pb::ApplyEditResponse> ShowStageModel::apply(pb::EditOp op, const QString& label,
                                                           const QString& key, bool readBack) {
  pb::ApplyEditRequest request;
  *request.mutable_document() = document();
  *request.add_ops() = std::move(op);
  request.set_label(utf8(label));
  request.set_coalesce_key(utf8(key));
  auto answer = editor_.ask(std::move(request));
  if (!answer || answer->unchanged()) return answer;
  editor_.noteRevision(answer->revision());
  // The reload calls `keep` through the editor.
  if (readBack) editor_.reread();
  return answer;
}

void ShowStageModel::keep() {
  if (typing() && !placing_) {
    const auto place = currentSlide();
    if (!isEditable_ || !place || typing()->slideId != place->slideId) leaveTyping();
  }
  if (placing_) return;
  if (!selection().empty()) {
    // Must be read before boxes is called, which overwrites it with the new count.
    const int countBefore = boxesOnSlide_;
    const auto place = currentSlide();
    const auto dropAll = [this] {
      cancelDrag();
      select({});
    };
    if (!isEditable_ || !place || selection().front().slideId != place->slideId) {
      dropAll();
    } else if (const auto answered = boxes(place->slide)) {
      const auto fresh = listed(place->slideId, *answered);
      std::vector<ShowStageBox> kept;
      for (const ShowStageBox& box : fresh) {
        // The kind is compared too, since after an edit the same index may name a different box.
        const bool wasSelected = std::ranges::any_of(selection(), [&](const ShowStageBox& chosen) {
          return chosen.element == box.element && chosen.kind == box.kind;
        });
        if (wasSelected) kept.push_back(box);
      }
      // A changed count means indices may have shifted, so the whole box must now compare equal.
      // Say 0, 1 and 2 are all text and 1 is selected: once 0 is gone, index 1 is the old 2, which
      // passes the test above but is dropped here when its bounds differ.
      if (static_cast<int>(answered->size()) != countBefore) {
        std::erase_if(kept, [&](const ShowStageBox& box) {
          return std::ranges::find(selection(), box) == selection().end();
        });
      }
      const auto elements = [](const std::vector<ShowStageBox>& list) {
        std::vector<std::uint32_t> indices;
        for (const auto& box : list) indices.push_back(box.element);
        std::ranges::sort(indices);
        return indices;
      };
      // A drag lives through the reload if the same elements remain selected, even with new
      // bounds.
      if (elements(kept) != elements(selection())) cancelDrag();
      select(std::move(kept));
    } else {
      dropAll();
    }
  }
  refreshPanel();
}

// The background goes only when no box is selected and no gesture is on. If removing boxes gets no
// answer, keep runs so that those still there stay selected.
bool ShowStageModel::removeSelected() {
  if (backgroundSelected() && selection().empty() && !gesture_) return removeSelectedBackground();
  const auto place = currentSlide();
  if (!isEditable_ || gesture_ || selection().empty() || !place ||
      selection().front().slideId != place->slideId)
    return false;
  pb::EditOp op;
  auto* remove = op.mutable_remove_boxes();
  remove->set_slide_index(static_cast<std::uint32_t>(place->slide));
  for (const ShowStageBox& box : selection()) {
    auto* element = remove->add_elements();
    element->set_element_index(box.element);
    element->set_kind(box.kind);
  }
  const QString label = selection().size() == 1 ? removeBoxLabel : removeBoxesLabel;
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), label, {}, true);
  }
  if (answer) {
    select({});
    return true;
  }
  keep();
  return false;
}

void ShowStageModel::setSnapOn(bool on) {
  if (!snapOn_.set(on)) return;
  if (editor_.toast) {
    editor_.toast->show(
        {.name = snapName, .action = on ? snapOnWord : snapOffWord, .undo = {}, .actionTitle = "Undo"});
  }
}

QString ShowStageModel::snapTitle() const { return snapName + " " + (snapOn() ? snapOnWord : snapOffWord); }

// At rest a single selected box gets no outline here; two or more each get their own. During a
// drag the drag's outlines take their place.
std::vector<ShowStageRect> ShowStageModel::outlines() const {
  if (drag()) return drag()->outlines;
  std::vector<ShowStageRect> rects;
  if (selection().size() >= 2)
    for (const ShowStageBox& box : selection()) rects.push_back(box.bounds);
  return rects;
}

// Tests the same conditions as press does before it grabs a handle, so that handles are shown only
// where they can be caught.
std::vector<ShowStageHandleFace> ShowStageModel::handleFaces(QSizeF view) const {
  const auto box = selectedBox();
  if (!isEditable_ || !box || !box->movable) return {};
  return ShowStageSpace::handles(ShowStageSpace::toStage(box->bounds, view), box->sides);
}

// Indices the listing does not hold are skipped, and a failed read leaves nothing selected.
void ShowStageModel::selectAnswered(int slide, std::uint64_t slideId, const pb::ApplyEditResponse& answer) {
  const auto& wanted = answer.elements();
  std::vector<Box> chosen;
  if (const auto answered = boxes(slide)) {
    for (const Box& box : *answered)
      if (std::ranges::find(wanted, box.element_index()) != wanted.end()) chosen.push_back(box);
  }
  select(listed(slideId, chosen));
}

bool ShowStageModel::slideEdit(pb::EditOp op, const QString& label) {
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), label, {}, true);
  }
  // Runs on success and failure alike, since the call made by the reload was held off.
  keep();
  return answer.has_value();
}

std::optional<pb::Slide> ShowStageModel::shownSlide() const {
  const auto place = currentSlide();
  if (!place) return std::nullopt;
  return editor_.show().slides(place->slide);
}

}  // namespace qlm
