#include "app/song/lyrics/lyrics_text_view.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextCursor>
#include <QtMath>

#include "app/kit/layout/scroll.h"
#include "app/kit/view/raw_text.h"
#include "app/song/lyrics/line_faces.h"
#include "models/editor/editor_key_commands.h"

namespace qlm {
namespace {

using namespace ui;

// Makes the document's words `text` by replacing only what lies between the start and the end that
// they share with the words shown, so that the lines around an edit are left as they are laid out.
// A pair of surrogates is never split.
void replaceDifference(QTextCursor& cursor, const QString& shown, const QString& text) {
  const qsizetype shortest = std::min(shown.size(), text.size());
  qsizetype start = 0;
  while (start < shortest && shown[start] == text[start]) ++start;
  if (start > 0 && shown[start - 1].isHighSurrogate()) --start;
  qsizetype tail = 0;
  while (tail < shortest - start && shown[shown.size() - 1 - tail] == text[text.size() - 1 - tail]) ++tail;
  if (tail > 0 && shown[shown.size() - tail].isLowSurrogate()) --tail;
  cursor.setPosition(int(start));
  cursor.setPosition(int(shown.size() - tail), QTextCursor::KeepAnchor);
  const QString middle = text.mid(start, text.size() - start - tail);
  if (middle.isEmpty()) {
    cursor.removeSelectedText();
  } else {
    cursor.insertText(middle);
  }
}

}  // namespace

SongLyricsTextView::SongLyricsTextView(SongLyrics& lyrics) : lyrics_(lyrics) {
  setObjectName("song-editor-words");
  setAccessibleName("Words");
  setFrameShape(QFrame::NoFrame);
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFont(toQFont(lyricFont));
  viewport()->setAutoFillBackground(false);
  document()->setDocumentMargin(inset);
  auto colours = palette();
  colours.setColor(QPalette::Base, transparent);
  colours.setColor(QPalette::Text, tokens::pageText1);
  setPalette(colours);

  // For a moment the words can be taller than the view, and Qt would scroll them inside it.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { verticalScrollBar()->setMaximum(0); });
  connect(this, &QTextEdit::textChanged, this, &SongLyricsTextView::forwardEdit);
  connect(this, &QTextEdit::cursorPositionChanged, this, &SongLyricsTextView::noteCaret);
  lyrics_.addLyricsCaretHost(*this);
  watch(this, [this] { showModelText(); });
}

SongLyricsTextView::~SongLyricsTextView() { lyrics_.removeLyricsCaretHost(*this); }

QString SongLyricsTextView::shownText() const { return withLineFeeds(document()->toRawText()); }

void SongLyricsTextView::showModelText() {
  const SongLyricsLayout& layout = lyrics_.layout();
  if (isComposing_ || styled_ == layout) return;
  const QScopedValueRollback showing(isShowing_, true);
  // The new words and their styles reach the document's layout as one change, so that it lays the
  // lines out once, and only those that changed.
  QTextCursor change(document());
  change.beginEditBlock();
  const int kept = caret();
  // Only a paragraph is one of the model's lines: a line separator, which it reads as a line feed,
  // gives way to one.
  const QString paragraphs = document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
  const bool isNewText = paragraphs != layout.text();
  if (isNewText) replaceDifference(change, paragraphs, layout.text());
  styleLyrics(*document(), layout);
  change.endEditBlock();
  if (isNewText) select(kept, kept);
  styled_ = layout;
  layOut();
}

void SongLyricsTextView::layOut() {
  if (!styled_) return;
  constexpr int leastHeight = 44;
  setFixedHeight(std::max(qCeil(document()->size().height()) + inset, leastHeight));
  sectionFrames = measureSections(*document(), *styled_);
}

void SongLyricsTextView::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) layOut();
}

// Text that the model refuses is replaced by the model's own.
void SongLyricsTextView::forwardEdit() {
  if (!isForwarding()) return;
  // Qt also reports changes that leave the words alone, and by then the model's may be newer.
  if (const QString typed = shownText(); styled_ && typed != styled_->text()) lyrics_.setLyricsText(typed);
  styled_.reset();
  showModelText();
  noteCaret();
}

void SongLyricsTextView::noteCaret() {
  // While typing, the caret moves before the model has heard of the text.
  if (!isForwarding() || document()->characterCount() - 1 != lyrics_.text().size()) return;
  lyrics_.noteLyricsCaret(caret());
  pendingReveal_.schedule();
}

void SongLyricsTextView::revealCaret() {
  // The page can only scroll to a new line once it has grown by it.
  for (QWidget* around = parentWidget(); around; around = around->parentWidget())
    QCoreApplication::sendPostedEvents(around, QEvent::LayoutRequest);
  // Words that moved under a pressed button would be selected.
  const int context = QGuiApplication::mouseButtons() == Qt::NoButton ? pageLineHeight : 0;
  revealInScrollers(this, cursorRect().adjusted(0, -context, 0, context));
}

void SongLyricsTextView::select(int start, int end) {
  const int length = document()->characterCount() - 1;
  QTextCursor selection(document());
  selection.setPosition(std::clamp(start, 0, length));
  selection.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
  setTextCursor(selection);
}

void SongLyricsTextView::placeLyricsCaret(int offset, bool focus) {
  showModelText();
  if (focus) setFocus();
  select(offset, offset);
  noteCaret();
}

void SongLyricsTextView::focusAtEnd() { placeLyricsCaret(int(lyrics_.text().size()), true); }

bool SongLyricsTextView::apply(const std::optional<SongLyricsEdit>& edit) {
  if (!edit || !lyrics_.setLyricsText(edit->text)) return false;
  placeLyricsCaret(edit->caret, false);
  return true;
}

void SongLyricsTextView::editSection(SongSectionEdit edit, int section) {
  if (edit == SongSectionEdit::addBelow) setFocus();
  apply(lyrics_.layout->sectionEdit(edit, section));
}

void SongLyricsTextView::renameSection(int section) {
  const auto heading = lyrics_.layout->headingRange(section);
  if (!heading) return;
  setFocus();
  select(heading->start, heading->end);
}

void SongLyricsTextView::keyPressEvent(QKeyEvent* event) {
  if (isComposing_ || !takeKey(*event)) QTextEdit::keyPressEvent(event);
}

bool SongLyricsTextView::takeKey(const QKeyEvent& key) {
  if (const auto direction = EditorKeys::lineMove(key.keyCombination()))
    return apply(OneText::moveLine(lyrics_.text(), caret(), *direction));

  // Qt would spend Return on an empty line resetting its style, and make Shift+Return a soft break.
  if (isKey(key, Qt::Key_Return) || isKey(key, Qt::Key_Return, Qt::ShiftModifier)) {
    if (textCursor().hasSelection() || !apply(lyrics_.enterOnHeading(caret()))) insertPlainText("\n");
    return true;
  }

  const bool backward = key.key() == Qt::Key_Backtab;
  if (!backward && !isKey(key, Qt::Key_Tab)) return false;
  if (const auto offset = lyrics_.layout->sectionJump(caret(), backward)) {
    placeLyricsCaret(*offset, false);
  } else {
    QWidget::focusNextPrevChild(!backward);
  }
  return true;
}

// A composition reaches the model as one change, when it is finished.
void SongLyricsTextView::inputMethodEvent(QInputMethodEvent* event) {
  isComposing_ = true;
  QTextEdit::inputMethodEvent(event);
  isComposing_ = !event->preeditString().isEmpty();
  forwardEdit();
}

bool SongLyricsTextView::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void SongLyricsTextView::insertFromMimeData(const QMimeData* source) {
  if (!source) return;
  const QString pasted = withLineFeeds(OneText::normalizeLines(source->text()));
  if (!pasted.isEmpty() && !lyrics_.pasteLyrics(pasted)) insertPlainText(pasted);
}

QMimeData* SongLyricsTextView::createMimeDataFromSelection() const {
  auto* copied = new QMimeData;
  copied->setText(withLineFeeds(textCursor().selectedText()));
  return copied;
}

}  // namespace qlm
