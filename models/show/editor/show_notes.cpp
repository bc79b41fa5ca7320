/*
 * Reads and writes the stage note of a stored slide. Typing goes from typeNote, which finds the
 * slide and numbers the run, to setSlideNote, which sends the edit and then updates the local
 * show. The run number is part of the coalesce key, so keystrokes share a key until the slide
 * changes or leaveNote ends the run.
 */
#include "models/show/editor/show_notes.h"

#include "models/editor/editor_key_commands.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {

// The current slide is matched by id, since derived slides and stored ones can differ in number.
// With derived ids 7, 9, 9 and stored slides 7, 9, current slide 2 gives index 1. A current slide
// past the derived ids is taken as a stored index itself.
std::optional<int> ShowNotes::noteSlide() const {
  const int current = editor_.currentSlide();
  if (!editor_.isLoaded() || current < 0) return std::nullopt;
  const auto& slides = editor_.show->slides();
  if (current < std::ssize(editor_.derivedSlideIds)) {
    const std::uint64_t id = editor_.derivedSlideIds[std::size_t(current)];
    const auto found = std::ranges::find(slides, id, &pb::Slide::id);
    return found == slides.end() ? std::nullopt : std::optional(int(found - slides.begin()));
  }
  return current < slides.size() ? std::optional(current) : std::nullopt;
}

QString ShowNotes::slideNote(int slide) const {
  const auto* stored = editor_.storedSlide(slide);
  return stored ? qs(stored->notes()) : QString();
}

QString ShowNotes::stageNote() const {
  const auto slide = noteSlide();
  return slide ? slideNote(*slide) : QString();
}

bool ShowNotes::setSlideNote(const QString& text, int slide, const QString& coalesce) {
  const auto* stored = editor_.isLoaded() ? editor_.storedSlide(slide) : nullptr;
  // Unchanged text sends no edit and answers false.
  if (!stored || qs(stored->notes()) == text) return false;
  // The id is kept from before the request, so that the note is written below only if the same
  // slide is still at this index.
  const std::uint64_t id = stored->id();
  pb::ApplyEditRequest request;
  *request.mutable_document() = editor_.showRef();
  auto& property = *request.add_ops()->mutable_set_property();
  property.set_slide_index(std::uint32_t(slide));
  property.set_path("notes");
  property.mutable_value()->set_string_value(utf8(text));
  request.set_label(utf8(noteLabel));
  request.set_coalesce_key(utf8(coalesce));
  const auto answer = editor_.ask(std::move(request));
  if (!answer) return false;
  editor_.noteRevision(answer->revision());
  // The show is not read again for a keystroke; the note is written into the copy here.
  editor_.show.update([&](pb::Show& show) {
    if (slide < show.slides_size() && show.slides(slide).id() == id)
      show.mutable_slides(slide)->set_notes(utf8(text));
  });
  return true;
}

QString ShowNotes::noteCoalesceKey() const {
  return ShowEditorModel::coalesceKey(editor_.showId(), qformat("note:{}", runs_));
}

bool ShowNotes::typeNote(const QString& text) {
  const auto slide = noteSlide();
  if (!slide) return false;
  const std::uint64_t id = editor_.show->slides(*slide).id();
  // The run follows the slide's id, not its index, so a slide that moves keeps its run. The first
  // keystroke makes run 1; after leaveNote, the next one makes run 2, even on the same slide.
  if (runSlide_ != id) {
    runSlide_ = id;
    ++runs_;
  }
  return setSlideNote(text, *slide, noteCoalesceKey());
}

bool ShowNotes::noteCommand(SongEditorKeyCommand command) {
  // The run ends before the step is undone or redone, so later typing gets a new key. Other
  // commands end it too, and answer false.
  leaveNote();
  if (command == SongEditorKeyCommand::redo) return editor_.redoStep();
  if (command == SongEditorKeyCommand::undo) return editor_.undoStep();
  return false;
}

}  // namespace qlm
