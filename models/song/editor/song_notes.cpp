/*
 * Looks up and edits the note of one slide, found by section id and chunk together. Edits go
 * through the editor's apply, under a key that changes with each run of typing.
 */
#include "models/song/editor/song_notes.h"

#include <algorithm>

#include "models/show/note_texts.h"
#include "models/song/editor/song_edit.h"
#include "models/song/editor/song_editor_view_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

auto findNote(auto& notes, SongNoteSlide slide) {
  return std::ranges::find_if(notes, [slide](const pb::SlideNote& note) {
    return SongNoteSlide{note.section_id(), note.chunk()} == slide;
  });
}

void store(pb::Song& song, SongNoteSlide slide, const QString& text) {
  auto& notes = *song.mutable_slide_notes();
  const auto found = findNote(notes, slide);
  // An empty text for a slide without a note does not come this far: its note already reads as
  // empty, so typeNote sees no change.
  if (found != notes.end() && text.isEmpty()) {
    notes.erase(found);
    return;
  }
  pb::SlideNote& note = found == notes.end() ? *notes.Add() : *found;
  note.set_section_id(slide.sectionId);
  note.set_chunk(slide.chunk);
  note.set_text(utf8(text));
}

}  // namespace

QString SongNotes::note(SongNoteSlide slide) const {
  const auto& notes = editor_.song->slide_notes();
  const auto found = findNote(notes, slide);
  return found == notes.end() ? QString() : qs(found->text());
}

bool SongNotes::typeNote(const QString& text, SongNoteSlide slide) {
  // Typing on slides A, A, B, A counts runs 1, 1, 2, 3, so the second visit to A does not undo
  // together with the first.
  if (std::exchange(runSlide_, slide) != slide) ++runs_;
  return slide.sectionId != 0 && text != note(slide) &&
         editor_.apply({{setPropertyOp(qformat("slide_notes[{}][{}]", slide.sectionId, slide.chunk), text)},
                        NoteTexts::noteLabel,
                        editor_.coalesceKey(qformat("note:{}", runs_)),
                        [&](pb::Song& song) { store(song, slide, text); }});
}

}  // namespace qlm
