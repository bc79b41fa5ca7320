// Typing straight into a box on the stage. The shell keeps the typing box, its caret and its focus;
// the engine says what each change and each key means for the slide (a typing read), and the stage
// sends the edit that answer asks for and measures the box so that the typing box lies over it.
#include <algorithm>

#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_text_format.h"
#include "models/show/stage/stage_gesture.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Spaces and line breaks alone count as blank.
bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

pb::EditOp::StageElement textElement(std::uint32_t element) {
  pb::EditOp::StageElement named;
  named.set_element_index(element);
  named.set_kind(pb::STAGE_ELEMENT_KIND_TEXT);
  return named;
}

}  // namespace

// A question that changes nothing itself; the callers act on the answer. The words go along
// separately from the document because the typing box can hold text the document does not have
// yet.
std::optional<pb::TypingReadResponse> ShowStageModel::readTyping(int slide, std::uint32_t element,
                                                                 const QString& words,
                                                                 std::uint64_t addedAt) {
  pb::TypingReadRequest request;
  *request.mutable_document() = document();
  // The wire index is unsigned, so a negative slide would otherwise turn into a huge one.
  request.set_slide_index(static_cast<std::uint32_t>(std::max(slide, 0)));
  request.set_element_index(element);
  request.set_words(utf8(words));
  request.set_added_at(addedAt);
  request.set_run(session_.run);
  return editor_.ask(std::move(request));
}

std::optional<pb::GetTextLinesResponse> ShowStageModel::textLines(int slide, std::uint32_t element) {
  slide = std::max(slide, 0);
  const std::pair place{slide, element};
  if (const auto kept = answers().lines.find(place); kept != answers_.lines.end()) return kept->second;
  pb::GetTextLinesRequest request;
  *request.mutable_document() = document();
  request.set_slide_index(static_cast<std::uint32_t>(std::max(slide, 0)));
  request.set_element_index(element);
  // Only a request that could not be made is reported: a box that draws no text is no fault.
  auto response = editor_.call(pb::envelope(std::move(request)));
  // Nothing is kept for a failed call, so the next request for this box asks again.
  if (!response) return std::nullopt;
  std::optional<pb::GetTextLinesResponse> lines;
  if (response->status() == pb::Response::QLM_OK && response->has_get_text_lines() &&
      response->get_text_lines().lines_size() > 0)
    lines = std::move(*response->mutable_get_text_lines());
  // An empty answer is kept too, so a box that draws no text is not asked about each time.
  answers().lines[place] = lines;
  return lines;
}

// Builds the full typing value without touching the session, so a caller can drop the result. It
// needs both the box's lines and its entry in the slide's box list, and answers nothing if either
// is missing.
std::optional<ShowStageTyping> ShowStageModel::measured(int slide, std::uint64_t slideId,
                                                        std::uint32_t element, const QString& words,
                                                        std::uint64_t fill, bool keepsCaret) {
  const auto lines = textLines(slide, element);
  if (!lines) return std::nullopt;
  const auto listed = boxes(slide);
  if (!listed) return std::nullopt;
  const auto box = std::ranges::find(*listed, element, &Box::element_index);
  if (box == listed->end()) return std::nullopt;

  // textLines never answers with zero lines, so the first one exists.
  const auto& first = lines->lines(0);
  ShowStageTyping typed;
  typed.slideId = slideId;
  typed.element = element;
  typed.words = words;
  typed.frame = box->has_bounds() ? ShowStageRect(box->bounds()) : ShowStageRect();
  typed.firstLineTop = first.has_rect() ? first.rect().y() : 0;
  typed.baseline = first.baseline();
  // The pitch is the distance between the tops of the first two lines: tops at 0.20 and 0.28 give
  // 0.08. A single line has no neighbour to measure against, so its own height stands in.
  if (lines->lines_size() >= 2) {
    const auto& second = lines->lines(1);
    typed.linePitch = double(second.has_rect() ? second.rect().y() : 0) - typed.firstLineTop;
  } else {
    typed.linePitch = first.has_rect() ? first.rect().h() : 0;
  }
  typed.fittedSize = first.fitted_size();
  typed.style = lines->style();
  typed.fill = fill;
  typed.keepsCaret = keepsCaret;
  const ShowWordsSpan whole{.slide = slide, .element = element};
  // The runs come from the editor and the words from the caller, and their lengths can differ;
  // clipping keeps the runs within the words.
  typed.runs = ShowStageTyping::clip(editor_.formatting.runs(whole), static_cast<int>(words.size()));
  // A fully transparent fill counts as none, which leaves the box fields at their defaults.
  if (typed.style.has_effects() && typed.style.effects().has_background_fill() &&
      typed.style.effects().background_fill().a() > 0) {
    typed.boxFill = typed.style.effects().background_fill();
    typed.boxPadding = typed.style.effects().padding();
    typed.boxCorner = typed.style.effects().corner_radius();
  }
  return typed;
}

bool ShowStageModel::openTyping(int slide, std::uint64_t slideId, std::uint32_t element) {
  const auto read = readTyping(slide, element, {}, 0);
  if (!read || !read->opens()) return false;
  const QString stored = qs(read->stored());
  // Measured with the next fill number, which is taken up below once this has succeeded. A box
  // that fails to open therefore leaves the session as it was.
  auto typed = measured(slide, slideId, element, stored, session_.fills + 1, false);
  if (!typed) return false;
  ++session_.fills;
  session_.key = qs(read->coalesce_key());
  session_.typed = stored;
  session_.written = stored;
  session_.range.reset();
  const auto listed = boxes(slide);
  // undoInBox compares this count later to tell whether a step added or removed a box.
  session_.boxes = listed ? static_cast<int>(listed->size()) : 0;
  std::vector<Box> chosen;
  if (listed)
    for (const Box& box : *listed)
      if (box.element_index() == element) chosen.push_back(box);
  // The local named listed hides the method, hence the explicit this.
  select(this->listed(slideId, chosen));
  leftOut = element;
  typing = std::move(typed);
  return true;
}

// The earlier box is left first, because leaving it can undo a step or remove that box; the
// current slide is looked up after that. The new run number goes out with the read in openTyping,
// which brings back the session's key.
bool ShowStageModel::beginTyping(std::uint32_t element) {
  leaveTyping();
  const auto place = currentSlide();
  if (!isEditable_ || !place) return false;
  ++session_.run;
  session_.freshAt.reset();
  return openTyping(place->slide, place->slideId, element);
}

void ShowStageModel::typeWords(const QString& words) {
  if (!typing()) return;
  const auto slide = slideIndex(typing()->slideId);
  if (!slide) return;
  const std::uint32_t element = typing()->element;
  const auto read = readTyping(*slide, element, words, session_.freshAt.value_or(0));
  if (!read) return;
  if (isBlank(session_.typed) != read->blank()) changed.emit();
  session_.typed = qs(read->typed());
  if (!read->writes()) {
    // Comparing written with typed tells barWordsInBox whether the editor holds the same text, so
    // written is set on every path from here.
    session_.written = qs(read->stored());
    return;
  }
  pb::EditOp op;
  op.mutable_type_in_box()->set_slide_index(static_cast<std::uint32_t>(*slide));
  *op.mutable_type_in_box()->mutable_element() = textElement(element);
  op.mutable_type_in_box()->set_words(utf8(words));
  // Read back after every accepted write, so that the editor holds what was typed: otherwise a
  // style pressed meanwhile would land on the box's old words.
  std::optional<pb::ApplyEditResponse> answer;
  {
    // Held for the edit alone; the block ends it before the box is measured again.
    const Placing placing(*this);
    answer = apply(std::move(op), typeEditLabel, session_.key, true);
  }
  if (!answer) {
    session_.written = qs(read->stored());
    return;
  }
  session_.written = qs(read->written());
  // The edit may have closed the typing box, so it is tested again before use.
  if (!typing()) return;
  const auto slideId = typing()->slideId;
  const auto fill = typing()->fill;
  // The fill number stays as it was, since these words came from the typing box itself; openTyping
  // and refillTyping, which supply words to it, use a new one.
  if (auto remeasured = measured(*slide, slideId, element, session_.typed, fill, false))
    typing = std::move(remeasured);
  else
    typing = typing();
}

// False leaves the key to the caller, as when Enter just means a new line. True means it was dealt
// with, even when no box was added.
bool ShowStageModel::enterInBox() {
  if (!typing()) return false;
  const auto slide = slideIndex(typing()->slideId);
  if (!slide) return false;
  const auto read = readTyping(*slide, typing()->element, session_.typed, session_.freshAt.value_or(0));
  if (!read) return false;
  if (read->enter() == pb::TypingReadResponse::ENTER_LINE) return false;
  if (read->enter() != pb::TypingReadResponse::ENTER_BOX) return true;
  pb::EditOp op;
  op.mutable_insert_box_under()->set_slide_index(static_cast<std::uint32_t>(*slide));
  *op.mutable_insert_box_under()->mutable_element() = textElement(typing()->element);
  // Copied before the edit, which can change both the typing value and slide positions; the id is
  // turned back into an index afterwards.
  const std::uint64_t slideId = typing()->slideId;
  std::optional<pb::ApplyEditResponse> answer;
  {
    const Placing placing(*this);
    answer = apply(std::move(op), typeEditLabel, session_.key, true);
  }
  if (answer && answer->elements_size() > 0) {
    if (const auto now = slideIndex(slideId)) openTyping(*now, slideId, answer->elements(0));
  }
  return true;
}

bool ShowStageModel::backspaceInBox() {
  if (!typing()) return false;
  const auto slide = slideIndex(typing()->slideId);
  if (!slide) return false;
  const auto read = readTyping(*slide, typing()->element, session_.typed, session_.freshAt.value_or(0));
  if (!read || !read->backs_out()) return false;
  const std::uint32_t element = typing()->element;
  const std::uint64_t slideId = typing()->slideId;
  // Points at the box that typing goes back to before the removal is sent, and is put back to the
  // open box if the removal is refused.
  leftOut = read->back_to();
  if (removeBox(*slide, element)) {
    if (const auto now = slideIndex(slideId)) openTyping(*now, slideId, read->back_to());
  } else if (typing()) {
    leftOut = typing()->element;
  }
  return true;
}

bool ShowStageModel::removeBox(int slide, std::uint32_t element) {
  pb::EditOp op;
  op.mutable_remove_element()->set_slide_index(static_cast<std::uint32_t>(slide));
  op.mutable_remove_element()->set_element_index(element);
  return apply(std::move(op), typeEditLabel, session_.key, true).has_value();
}

// True whenever a box is open, even with nothing left to undo, so the key counts as used either
// way.
bool ShowStageModel::undoInBox(bool redo) {
  if (!typing()) return false;
  // A copy, because the step below can replace or clear the typing value.
  const ShowStageTyping open = *typing();
  leftOut = std::nullopt;
  bool stepped = false;
  {
    // The reload must not close the box it is about to reopen.
    const Placing placing(*this);
    stepped = redo ? editor_.redoStep() : editor_.undoStep();
  }
  if (!stepped) {
    leftOut = open.element;
    return true;
  }
  ++session_.run;
  session_.freshAt.reset();
  if (const auto slide = slideIndex(open.slideId)) {
    const auto listed = boxes(*slide);
    const int count = listed ? static_cast<int>(listed->size()) : 0;
    // Element indexes can shift when boxes come or go, so the box is reopened just when the count
    // matches the one noted at opening. With 3 boxes then and 2 after the step, typing ends
    // instead.
    if (count == session_.boxes && openTyping(*slide, open.slideId, open.element)) return true;
  }
  session_.range.reset();
  leftOut = std::nullopt;
  typing = std::nullopt;
  keep();
  return true;
}

bool ShowStageModel::typeOnStage(const QString& words) {
  if (typing()) return false;
  const auto place = currentSlide();
  if (!place) return false;
  // Raised before the read, which carries the run number to the engine.
  ++session_.run;
  const auto read = readTyping(place->slide, 0, words, 0);
  if (!read) return false;
  if (read->blank() || !read->first_words()) return false;
  session_.freshAt.reset();
  pb::EditOp op;
  auto* insert = op.mutable_insert_typed_box();
  insert->set_slide_index(static_cast<std::uint32_t>(place->slide));
  insert->set_words(utf8(words));
  insert->set_at_prompt(false);
  insert->set_prompt(0);
  // Uses the key from this read, as the session's key belongs to the last opened box until
  // openTyping replaces it.
  const auto answer = apply(std::move(op), typeEditLabel, qs(read->coalesce_key()), true);
  if (!answer || answer->elements_size() == 0) return false;
  // Unlike beginTyping, which refuses when editing is off, this turns editing on, and does so
  // after the words are in place.
  if (!isEditable_) {
    if (turnToAudience) turnToAudience();
    isEditable_ = true;
    refreshPanel();
  }
  const auto now = currentSlide();
  // Still true: the words are already on the slide, though no box can be opened for them.
  if (!now) return true;
  openTyping(now->slide, now->slideId, answer->elements(0));
  return true;
}

// Signals just when the stored range changes, so moving a plain caret stays quiet. The ends may
// come in either order: 7 and 3 are kept as 3 to 7.
void ShowStageModel::noteTypingRange(int start, int end) {
  if (start == end) {
    if (!session_.range) return;
    session_.range.reset();
    changed.emit();
    return;
  }
  const ShowStageTypingSession::Range range{std::min(start, end), std::max(start, end)};
  if (session_.range == range) return;
  session_.range = range;
  changed.emit();
}

bool ShowStageModel::leaveTyping() {
  if (!typing()) return false;
  const ShowStageTyping open = *typing();
  const auto slide = slideIndex(open.slideId);
  const auto read = slide ? readTyping(*slide, open.element, session_.typed, session_.freshAt.value_or(0))
                          : std::optional<pb::TypingReadResponse>();
  // The typing state is cleared before the editor is called, so what follows finds no open box.
  // The read above had to come first, as it needs the open box and its words.
  session_.range.reset();
  leftOut = std::nullopt;
  typing = std::nullopt;
  // The box closes even when the engine gives no answer. Past this point the slide was found,
  // because the read is made just in that case.
  if (!read) return true;
  switch (read->leave()) {
    case pb::TypingReadResponse::LEAVE_KEEP: editor_.reread(); break;
    case pb::TypingReadResponse::LEAVE_UNDO:
      if (editor_.undoStep()) break;
      // When there is no step to undo, the box is removed by its own edit instead.
      [[fallthrough]];
    default: removeBox(*slide, open.element); break;
  }
  return true;
}

std::optional<ShowWordsSelection> ShowStageModel::barWordsInBox(int slide) {
  if (!typing()) return std::nullopt;
  if (isBlank(session_.typed)) return ShowWordsSelection::none;
  // The range counts positions in the typed words, so it fits the editor's text just while the two
  // are equal.
  if (session_.range && session_.typed == session_.written) {
    const auto span =
        editor_.formatting.boxSpan(slide, typing()->element, session_.range->start, session_.range->end);
    if (!span) return std::nullopt;
    return ShowWordsSelection{{*span}};
  }
  return std::nullopt;
}

void ShowStageModel::refillTyping() {
  if (!typing()) return;
  const auto slide = slideIndex(typing()->slideId);
  if (!slide) return;
  // A new fill number marks words supplied to the typing box, and the last argument asks for the
  // caret to be kept, unlike openTyping. If measuring fails, the old value stays.
  ++session_.fills;
  if (auto remeasured =
          measured(*slide, typing()->slideId, typing()->element, session_.typed, session_.fills, true))
    typing = std::move(remeasured);
}

}  // namespace qlm
