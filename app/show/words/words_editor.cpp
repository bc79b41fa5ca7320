/*
 * Builds a scrolling column holding two faces of the same show, the read-only sentence and the
 * words view. Both are made once, and editor.wordsState() decides which is visible.
 */
#include "app/show/words/words_editor.h"

#include "app/kit/kit.h"
#include "app/show/show_colours.h"
#include "app/show/words/words_text_view.h"
#include "app/song/page/page_fields.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

// The callbacks hold `editor` by reference, so it must outlive the returned view.
View showWordsEditor(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails) {
  auto* words = new ShowWordsTextView(editor, thumbnails);
  const auto readOnly = text([&editor] { return editor.readOnlyLine(); }, 13, colours::secondaryText)
                            .wrap()
                            .padding({ShowWordsTextView::gutterRoom, 44, 24, 0})
                            .id("show-editor-words-read-only")
                            .visible([&editor] { return editor.wordsState() == ShowWordsState::readOnly; });
  // The two visible conditions are exact opposites, so one face shows in each state. When
  // wordsFocus is honoured, the caret goes after the last character, at the text's size.
  return scrollView(column({.align = Align::fill}, readOnly,
                           // A request for the words' keyboard waits until they are shown.
                           honouring(editor.wordsFocus,
                                     box(words).visible(
                                         [&editor] { return editor.wordsState() != ShowWordsState::readOnly; }),
                                     [&editor, words] { words->placeWordsCaret(int(editor.wordsText().size()), true); }),
                           spacer()))
      .expand()
      .id("show-editor-words-scroll");
}

}  // namespace qlm
