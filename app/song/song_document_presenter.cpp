/*
 * Supplies what the surrounding editor shows for a song: the page, the preview source, the theme
 * menu and the note row of the filmstrip, all over one SongEditorViewModel. The page, menu and row
 * work on references into that model, which the presenter's shared pointer keeps alive.
 */
#include "app/song/song_document_presenter.h"

#include "app/editor/canvas/theme_row.h"
#include "app/editor/page/editor_page_model.h"
#include "app/kit/kit.h"
#include "app/song/page/song_document_page.h"
#include "models/show/note_texts.h"
#include "models/song/song_preview_source.h"

namespace qlm {

using namespace ui;

namespace {

View noteRow(SongNotes& notes, SongNoteSlide slide) {
  // The slide is fixed when the row is built, so reading and typing stay with that slide's note.
  // Another slide gets a row of its own through makeNoteRow.
  const Field field = textField([&notes, slide] { return notes.note(slide); },
                                [&notes, slide](const QString& typed) { notes.typeNote(typed, slide); });
  return field.leading(text(NoteTexts::noteTitle, 12, tokens::textTertiary, Weight::semibold).rigid().decorative())
      .placeholder(NoteTexts::notePlaceholder)
      .onSubmit([field](const QString&) { field->endEditing(); })
      .onEditing([&notes](bool isEditing) {
        // Return ends the editing as well, so it leaves the note by the same path as a click
        // elsewhere.
        if (!isEditing) notes.leaveNote();
      })
      .padding({10, 0})
      .height(28)
      .radius(tokens::radiusBadge)
      .label(NoteTexts::noteTitle)
      .id("song-film-note");
}

}  // namespace

QWidget* SongDocumentPresenter::makePage(EditorPageModel& page) {
  return songDocumentPage(*model_, page.morePropertiesRequests);
}

std::shared_ptr<PreviewSource> SongDocumentPresenter::makePreviewSource() {
  return std::make_shared<SongPreviewSource>(*model_);
}

QWidget* SongDocumentPresenter::makeThemeControl() {
  // Refers to the model itself and not to the pointer, so the callbacks work after this method
  // returns, for as long as the model lives.
  auto& editor = *model_;
  return canvasThemeMenu({.held = [&editor] { return editor.song->theme(); },
                          .choices = [&editor] { return editor.properties.themeChoices(); },
                          .libraryDefault = [&editor] { return editor.properties.libraryDefaultTheme(); },
                          .pick = [&editor](std::uint64_t theme) { editor.properties.setTheme(theme); }});
}

QWidget* SongDocumentPresenter::makeNoteRow(FilmstripModel& film) {
  // The row is built anew when the slide that noteSlide gives changes. Without a slide there is an
  // empty view.
  return switchOn([&film] { return noteSlide(film); },
                  [&notes = model_->notes](std::optional<SongNoteSlide> slide) {
                    return slide ? noteRow(notes, *slide) : View();
                  });
}

}  // namespace qlm
