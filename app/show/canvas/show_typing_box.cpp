/*
 * Keeps an editable copy of a text box's words in step with the stage model, in both directions. A
 * typing state comes in through show, which fills the document when the fill number changes,
 * restyles it when the look changes, and places it so that its first baseline meets the slide's.
 * Edits, caret moves, special keys and loss of focus go out to the stage. The flag filling_ is
 * raised while the code itself changes the document, so that those changes are not reported as
 * typing. Without a stage set, nothing is reported.
 */
#include "app/show/canvas/show_typing_box.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include "app/kit/popups/popover.h"
#include "models/show/colour_text.h"
#include "models/show/stage/stage_model.h"
#include "models/show/stage/text_bar_look.h"

namespace qlm {
namespace {

// Any value other than centre or right, an unset one included, reads as left.
Qt::Alignment alignmentOf(pb::Align align) {
  if (align == pb::ALIGN_CENTRE) return Qt::AlignHCenter;
  if (align == pb::ALIGN_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// The widget itself counts as well as its ancestors, and a null widget is inside nothing.
bool isInside(const QWidget* widget, const QString& name) {
  for (; widget; widget = widget->parentWidget()) {
    if (widget->objectName() == name) return true;
  }
  return false;
}

}  // namespace

// Premultiplied red 0.25 at alpha 0.5 comes back as 0.5, while 0.6 at 0.5 would be 1.2 and is
// capped. At alpha 0 there is nothing to divide by, so the channels pass through unchanged.
QColor unpremultiplied(const pb::Rgba& colour) {
  const float alpha = colour.a();
  const auto channel = [alpha](float value) { return alpha > 0 ? std::min(1.0F, value / alpha) : value; };
  return QColor::fromRgbF(channel(colour.r()), channel(colour.g()), channel(colour.b()), alpha);
}

ShowTypingLook ShowTypingLook::of(const ShowStageTyping& typing, double height) {
  const pb::TextStyle& style = typing.style;
  ShowTypingLook look;
  // Sizes arrive as fractions of the stage's height: 0.05 on a stage 540 high gives 27. The floor
  // of 1 keeps the font size positive on a tiny stage.
  look.size = std::max(1.0, typing.fittedSize * height);
  look.pitch = typing.linePitch * height;
  // Letter spacing is a fraction of the font size, so it scales with the size and not directly
  // with the stage.
  look.kern = look.size * style.letter_spacing();
  look.align = alignmentOf(style.align());
  look.ink = style.has_color() ? paintedColour(style.color()) : QColor(Qt::white);
  look.family = QString::fromStdString(style.font().family());
  look.weight = style.font().weight();
  look.italic = style.font().style() != pb::FontRef::FONT_STYLE_NORMAL && style.font().style() != pb::FontRef::FONT_STYLE_UNSPECIFIED;
  look.runs = typing.runs;
  look.boxFill = typing.boxFill;
  look.boxPadding = typing.boxPadding * height;
  look.boxCorner = typing.boxCorner * height;
  return look;
}

// Protobuf messages have no equality operator, so runs and fill are compared by their serialized
// bytes. A field added to the look must be added here too, or restyle will take a changed look for
// the same one.
bool ShowTypingLook::operator==(const ShowTypingLook& other) const {
  const auto sameRuns = [](const std::vector<pb::InlineRun>& a, const std::vector<pb::InlineRun>& b) {
    return std::ranges::equal(a, b, [](const pb::InlineRun& x, const pb::InlineRun& y) {
      return x.SerializeAsString() == y.SerializeAsString();
    });
  };
  const auto sameFill = [](const std::optional<pb::Rgba>& a, const std::optional<pb::Rgba>& b) {
    return a.has_value() == b.has_value() && (!a || a->SerializeAsString() == b->SerializeAsString());
  };
  return size == other.size && pitch == other.pitch && kern == other.kern && align == other.align &&
         ink == other.ink && family == other.family && weight == other.weight && italic == other.italic &&
         sameRuns(runs, other.runs) && sameFill(boxFill, other.boxFill) && boxPadding == other.boxPadding &&
         boxCorner == other.boxCorner;
}

ShowTypingBox::ShowTypingBox(QWidget* parent) : QTextEdit(parent) {
  setObjectName("show-canvas-stage-typing");
  setAccessibleName("Words in the box");
  setAcceptRichText(false);
  // Undo and Redo are passed to the stage in keyPressEvent, so the document keeps no history of
  // its own.
  setUndoRedoEnabled(false);
  setFrameStyle(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  // Without a margin the text starts at the box's very edge, which the placement by frame and
  // baseline in show counts on.
  document()->setDocumentMargin(0);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  setPalette(palette);
  hide();
  // The box never scrolls: its first line stays on the picture's first line, however many lines
  // follow it below the box.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value != 0) verticalScrollBar()->setValue(0);
  });
  // This signal also comes for changes of format alone, which is why edited compares the words
  // before it reports.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { edited(); });
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] { selectionMoved(); });
  connect(this, &QTextEdit::selectionChanged, this, [this] { selectionMoved(); });
}

// Each separator is replaced by one character, so an index into this string is also a cursor
// position in the document. Carets, runs and the ranges sent to the stage depend on that.
QString ShowTypingBox::words() const {
  QString raw = document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
  return raw;
}

// The words are filled in even when the stage has no size yet, while styling and placing wait for
// one. A fill number of 0 stands for an empty box, so a typing state needs another number to be
// filled in.
void ShowTypingBox::show(const std::optional<ShowStageTyping>& typing, QSizeF stage) {
  if (!typing) return close();
  endLingering();
  if (typing->fill != filled_) fill(*typing, stage);
  if (stage.width() <= 0 || stage.height() <= 0) return;
  restyle(*typing, stage.height());
  const double width = stage.width() * typing->frame.width;
  // The height is one and a half times the frame's, which leaves room for lines that run past it.
  const QRectF frame(stage.width() * typing->frame.x, 0, width, 1.5 * stage.height() * typing->frame.height);
  // The width decides how the lines wrap, so it is set before the first baseline is measured. With
  // the slide's baseline at 216 and the box's own at 30, the box's top lands at 186.
  document()->setTextWidth(width);
  setGeometry(QRectF(frame.x(), stage.height() * typing->baseline - firstBaseline(), frame.width(), frame.height())
                  .toRect());
  viewport()->update();
}

void ShowTypingBox::fill(const ShowStageTyping& typing, QSizeF stage) {
  const QScopedValueRollback guard(filling_, true);
  // Setting the text below resets the cursor, so the selection is read first.
  const QTextCursor before = textCursor();
  const int start = typing.keepsCaret ? before.selectionStart() : 0;
  const int end = typing.keepsCaret ? before.selectionEnd() : 0;
  filled_ = typing.fill;
  // Forgetting the look forces a restyle: the new words need their formats even when the look
  // itself is unchanged.
  look_.reset();
  setPlainText(typing.words);
  // Records the words as the document holds them, so that the first real edit is the first
  // difference.
  sent_ = words();
  // The qualified name is needed because this class's own show hides the inherited one.
  QTextEdit::show();
  if (stage.height() > 0) restyle(typing, stage.height());
  const int length = int(words().size());
  QTextCursor cursor(document());
  // A kept selection is cut to the new text: 8 to 12 in ten characters becomes 8 to 10. Its
  // direction is lost, as the caret goes to the end of the range.
  if (typing.keepsCaret) {
    cursor.setPosition(std::min(length, start));
    cursor.setPosition(std::min(length, end), QTextCursor::KeepAnchor);
  } else {
    cursor.setPosition(length);
  }
  setTextCursor(cursor);
  // A refill that keeps the caret leaves the keyboard where it is, for instance in the text style
  // bar.
  if (!typing.keepsCaret && !hasFocus()) setFocus(Qt::OtherFocusReason);
}

void ShowTypingBox::linger() {
  // A second call must not get past here, or it would save NoFocus as the policy to restore.
  if (isHidden() || lingering_) return;
  lingering_ = true;
  focusBeforeLingering_ = focusPolicy();
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  const bool hadKeyboard = hasFocus();
  setFocusPolicy(Qt::NoFocus);
  if (hadKeyboard && parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
}

void ShowTypingBox::endLingering() {
  if (!std::exchange(lingering_, false)) return;
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setFocusPolicy(focusBeforeLingering_);
}

// Setting the fill number back to 0 lets a later state with the same number fill the box again.
// The guard covers hiding and clearing, so neither the emptied text nor the lost focus reaches the
// stage.
void ShowTypingBox::close() {
  endLingering();
  if (isHidden()) return;
  const QScopedValueRollback guard(filling_, true);
  filled_ = 0;
  look_.reset();
  // Asked before hiding, since a hidden widget loses the keyboard.
  const bool hadKeyboard = hasFocus();
  hide();
  clear();
  sent_.clear();
  if (hadKeyboard && parentWidget()) parentWidget()->setFocus(Qt::OtherFocusReason);
}

void ShowTypingBox::restyle(const ShowStageTyping& typing, double height) {
  ShowTypingLook next = ShowTypingLook::of(typing, height);
  if (look_ == next) return;
  look_ = std::move(next);
  const ShowTypingLook& look = *look_;
  // Held to the end of the function, so it also covers the signals sent when the edit block
  // closes.
  const QScopedValueRollback guard(filling_, true);

  QFont font(ShowTextBarLook::drawnFamily(look.family));
  // Fractional sizes, so that the words keep the slide's measure at every stage size.
  font.setPointSizeF(look.size * 72.0 / logicalDpiY());
  // A weight of 0 means none was given and becomes 400; others are held to the 1 to 1000 that
  // QFont accepts.
  font.setWeight(QFont::Weight(look.weight == 0 ? 400 : std::clamp<int>(int(look.weight), 1, 1000)));
  font.setItalic(look.italic);
  font.setLetterSpacing(QFont::AbsoluteSpacing, look.kern);
  // Hinting would fit glyphs to the pixel grid, and line widths would then not scale evenly with
  // the stage.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);

  QTextCharFormat base;
  base.setFont(font);
  base.setForeground(look.ink);
  QTextBlockFormat block;
  block.setAlignment(look.align);
  // Without a pitch the font's natural line height stands.
  if (look.pitch > 0) block.setLineHeight(look.pitch, QTextBlockFormat::FixedHeight);

  QTextCursor all(document());
  all.beginEditBlock();
  // The base format replaces everything first, which clears old runs; the runs are then merged
  // over it. In the other order the base would wipe them out.
  all.select(QTextCursor::Document);
  all.setBlockFormat(block);
  all.setCharFormat(base);
  const int length = int(words().size());
  // Clipping to the current length keeps the positions below inside the document. A run can add
  // bold or italic but not remove them, since an unset flag leaves the base as it is.
  for (const pb::InlineRun& run : ShowStageTyping::clip(look.runs, length)) {
    QTextCharFormat styled;
    const pb::InlineStyle& style = run.style();
    if (style.bold() || style.italic()) {
      QFont runFont = font;
      if (style.bold()) runFont.setWeight(QFont::Bold);
      if (style.italic()) runFont.setItalic(true);
      styled.setFont(runFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
    }
    if (style.underline()) styled.setFontUnderline(true);
    if (style.strike()) styled.setFontStrikeOut(true);
    if (style.has_color()) styled.setForeground(paintedColour(style.color()));
    if (style.has_highlight()) styled.setBackground(paintedColour(style.highlight()));
    QTextCursor range(document());
    range.setPosition(int(run.start()));
    range.setPosition(int(run.start() + run.len()), QTextCursor::KeepAnchor);
    range.mergeCharFormat(styled);
  }
  all.endEditBlock();
  // An empty document has no characters to carry the format, so it is also set for the next typed
  // one; firstBaseline and the placeholder read it from here.
  setCurrentCharFormat(base);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Text, look.ink);
  setPalette(palette);
  viewport()->update();
}

double ShowTypingBox::firstBaseline() const {
  const QTextBlock first = document()->firstBlock();
  const QTextLayout* layout = first.layout();
  document()->documentLayout()->blockBoundingRect(first);  // Lays it out.
  if (layout && layout->lineCount() > 0) {
    const QTextLine line = layout->lineAt(0);
    return layout->position().y() + line.y() + line.ascent();
  }
  const QFontMetricsF metrics(currentCharFormat().font());
  // With no line laid out, the baseline is estimated with the spare pitch above the text: a pitch
  // of 40, a font height of 32 and an ascent of 25 give 33.
  const double lead = std::max(0.0, (look_ ? look_->pitch : 0.0) - metrics.height());
  return lead + metrics.ascent();
}

void ShowTypingBox::edited() {
  if (filling_ || !stage_) return;
  const QString now = words();
  // Only committed words differ: an input method's composition stays out of the document.
  if (now == sent_) return;
  // Stored before the stage is called, so that anything the call sets off compares with the new
  // words.
  sent_ = now;
  stage_->typeWords(now);
}

void ShowTypingBox::selectionMoved() {
  if (filling_ || !stage_ || isHidden()) return;
  const QTextCursor cursor = textCursor();
  stage_->noteTypingRange(cursor.selectionStart(), cursor.selectionEnd());
}

void ShowTypingBox::keyPressEvent(QKeyEvent* event) {
  if (!stage_) return QTextEdit::keyPressEvent(event);
  // Dropping the keypad flag makes keys on the keypad count as unmodified.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    stage_->leaveTyping();
    return event->accept();
  }
  // The stage is asked first, and if it declines, the key goes on to QTextEdit as an ordinary line
  // break. Shift+Return skips the question.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) && stage_->enterInBox()) {
    return event->accept();
  }
  const QTextCursor cursor = textCursor();
  if (key == Qt::Key_Backspace && modifiers == Qt::NoModifier && !cursor.hasSelection() && cursor.position() == 0 &&
      stage_->backspaceInBox()) {
    return event->accept();
  }
  if (event->matches(QKeySequence::Undo)) {
    stage_->undoInBox(false);
    return event->accept();
  }
  if (event->matches(QKeySequence::Redo)) {
    stage_->undoInBox(true);
    return event->accept();
  }
  QTextEdit::keyPressEvent(event);
}

void ShowTypingBox::focusOutEvent(QFocusEvent* event) {
  QTextEdit::focusOutEvent(event);
  if (filling_ || isHidden()) return;
  // The new holder of the keyboard is looked up on the next turn of the event loop, once the focus
  // change is complete. The timer is tied to this object and does not fire after its destruction.
  QTimer::singleShot(0, this, [this] { keyboardLeft(); });
}

// Typing goes on while the keyboard is in the text style bar, in a popover, or in another window.
void ShowTypingBox::keyboardLeft() {
  // Everything is checked again, as the box may have been hidden or regained the keyboard in the
  // meantime.
  if (isHidden() || !window() || hasFocus() || !stage_) return;
  const QWidget* focused = QApplication::focusWidget();
  if (!focused || focused->window() != window() || !QApplication::activeWindow()) return;
  if (isInside(focused, textBarHost) || ui::isPopoverOpen()) return;
  stage_->leaveTyping();
}

void ShowTypingBox::paintEvent(QPaintEvent* event) {
  // The fill goes under the words, so it is painted before the base class. Its painter ends with
  // the inner block, because two painters may not be active on one viewport.
  if (look_ && look_->boxFill) {
    const QSizeF used = document()->documentLayout()->documentSize();
    if (used.width() > 0 && used.height() > 0) {
      QPainter painter(viewport());
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(unpremultiplied(*look_->boxFill));
      const double pad = look_->boxPadding;
      painter.drawRoundedRect(QRectF(QPointF(0, 0), used).adjusted(-pad, -pad, pad, pad), look_->boxCorner,
                              look_->boxCorner);
    }
  }
  QTextEdit::paintEvent(event);
  if (look_ && document()->isEmpty()) {
    QPainter painter(viewport());
    QColor ink = look_->ink;
    ink.setAlphaF(0.45F);
    painter.setPen(ink);
    painter.setFont(currentCharFormat().font());
    // Text is drawn from its top, so the ascent is taken off the baseline; the placeholder then
    // stands on the line the first typed word will use.
    const double top = firstBaseline() - QFontMetricsF(currentCharFormat().font()).ascent();
    painter.drawText(QRectF(0, top, viewport()->width(), viewport()->height()), int(look_->align) | Qt::AlignTop,
                     ShowStageModel::typingPlaceholder);
  }
}

}  // namespace qlm
