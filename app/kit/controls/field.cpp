/*
 * Wraps Qt's line and text editors in one kind of field that follows a source, reports edits and
 * commits or reverts them. Keys and focus changes of the inner editor pass through the handler set
 * up by adopt(), while typing reaches edited(), which marks a draft and calls onEdit. Losing focus
 * or submitting commits the draft and then reads the source again, so the field ends up showing
 * what the source made of it. The builders at the end add the looks, and searchBox() adds a clear
 * button.
 */
#include "app/kit/controls/field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QtMath>

#include "app/kit/controls/button.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/layout/scroll.h"
#include "platform/main_queue.h"

namespace qlm::ui {
namespace {

class LineEditor final : public QLineEdit {
 public:
  QSize sizeHint() const override { return {120, fontMetrics().height() + 2}; }
  // Lets a layout squeeze the field well below its preferred width.
  QSize minimumSizeHint() const override { return {16, sizeHint().height()}; }
};

class LineField final : public FieldElement {
 public:
  LineField() {
    constexpr int builtInMargin = 2;
    line_->setFrame(false);
    // QLineEdit keeps 2 pixels of its own on each side; a margin of -1 leaves one of them.
    line_->setTextMargins(-builtInMargin + 1, 0, -builtInMargin + 1, 0);
    // textEdited is not sent for setText(), so text that comes from the source is never mistaken
    // for typing.
    connect(line_, &QLineEdit::textEdited, this, [this] { edited(); });
    adopt(line_);
  }

  [[nodiscard]] QLineEdit& line() const { return *line_; }
  QString text() const override { return line_->text(); }
  void selectAll() override { line_->selectAll(); }
  void setPlaceholder(const QString& placeholder) override { line_->setPlaceholderText(placeholder); }
  void setReadOnly(bool readOnly) override { line_->setReadOnly(readOnly); }
  void setTextAlignment(Qt::Alignment alignment) override { line_->setAlignment(alignment); }

 private:
  // setText() leaves the caret at the end. While typing, a caret at the end may stay there, but
  // one in the middle goes back: at 3 in "hello" it is still at 3 in "hello!". Without focus it
  // goes to the start, so that a long text shows its beginning.
  void replaceText(const QString& text) override {
    const bool wasAtEnd = line_->cursorPosition() == line_->text().size();
    const int caret = line_->cursorPosition();
    line_->setText(text);
    if (!line_->hasFocus()) {
      line_->setCursorPosition(0);
    } else if (!wasAtEnd) {
      line_->setCursorPosition(caret);
    }
  }

  bool submitsWith(const QKeyEvent& key) const override { return isKey(key, Qt::Key_Return); }

  QLineEdit* line_ = new LineEditor;
};

class GrowingEditor final : public QTextEdit {
 public:
  GrowingEditor() {
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    // Tab moves on to the next control instead of entering a tab character.
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // The height depends on the text, so each change makes the layout ask for it again.
    connect(this, &QTextEdit::textChanged, this, &QWidget::updateGeometry);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
      // Posted, so that the scrollers move after the current change has been dealt with. Focus is
      // tested then, as it may have moved on meanwhile.
      postToMain(this, [this] {
        if (hasFocus()) revealInScrollers(this, cursorRect());
      });
    });
  }

  QSize sizeHint() const override { return {naturalWidth, heightForWidth(naturalWidth)}; }
  QSize minimumSizeHint() const override { return {16, fontMetrics().height()}; }
  bool hasHeightForWidth() const override { return true; }

  // Measures in a document of its own, because setting a width on the shown one would disturb its
  // layout. Font and margin must match the editor's for the result to fit. Rounding up keeps the
  // last line whole: 33.2 becomes 34.
  int heightForWidth(int width) const override {
    QTextDocument trial;
    trial.setDefaultFont(font());
    trial.setDocumentMargin(0);
    trial.setPlainText(toPlainText());
    trial.setTextWidth(width);
    return qCeil(trial.size().height());
  }

 private:
  static constexpr int naturalWidth = 264;
};

class AreaField final : public FieldElement {
 public:
  AreaField() {
    stack().setOptions({.spacing = 6, .align = Align::fill});
    connect(area_, &QTextEdit::textChanged, this, [this] {
      // QTextEdit reports setPlainText() as a change too, so replaceText() raises this flag to
      // keep it from counting as an edit.
      if (!isReplacing_) edited();
    });
    adopt(area_);
  }

  QString text() const override { return area_->toPlainText(); }
  void selectAll() override { area_->selectAll(); }
  void setPlaceholder(const QString& placeholder) override { area_->setPlaceholderText(placeholder); }
  void setReadOnly(bool readOnly) override { area_->setReadOnly(readOnly); }
  void setTextAlignment(Qt::Alignment alignment) override {
    area_->document()->setDefaultTextOption(alignment);
  }

 private:
  void replaceText(const QString& text) override {
    const int caret = area_->textCursor().position();
    isReplacing_ = true;
    area_->setPlainText(text);
    isReplacing_ = false;
    auto cursor = area_->textCursor();
    // The count includes the closing paragraph mark: "abc" counts 4, and its last caret position
    // is 3. A shorter text therefore pulls the caret back to its end.
    cursor.setPosition(std::min(caret, area_->document()->characterCount() - 1));
    area_->setTextCursor(cursor);
  }

  // Without a submit handler Return stays with the editor and starts a new line.
  bool submitsWith(const QKeyEvent& key) const override { return onSubmit && isKey(key, Qt::Key_Return); }

  QTextEdit* area_ = new GrowingEditor;
  bool isReplacing_ = false;
};

std::optional<UndoCommand> undoCommandOf(const QKeyEvent& key) {
  if (isKey(key, Qt::Key_Z, Qt::ControlModifier)) return UndoCommand::undo;
  if (isKey(key, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)) return UndoCommand::redo;
  return std::nullopt;
}

// The defaults shared by all fields. Callers chain their own modifiers after it to override them.
Field dressed(FieldElement* element, Value<QString> text, TextHandler onEdit) {
  element->follow(std::move(text));
  return Field(element)
      .onEdit(std::move(onEdit))
      .font(tokens::textRowTitle)
      .expandX()
      .hugY()
      .radius(tokens::radiusControl)
      .ink(tokens::textSecondary)
      .fill(tokens::surfaceInput)
      .border(tokens::borderSubtle)
      .selectedBorder(tokens::libraryFocusEdge)
      .disabledOpacity(0.5)
      .cursor(Qt::IBeamCursor);
}

Field dressedLine(LineField* element, Value<QString> text, TextHandler onEdit) {
  return dressed(element, std::move(text), std::move(onEdit)).padding({7, 0}).height(26);
}

}  // namespace

FieldElement::FieldElement() : Stack(Arrangement::row, {.spacing = 6}) {}

// Called by the derived constructor with the editor it made. The other methods use `editor_`
// without a check, so nothing may come before this. Returning true from the handler keeps an event
// from the editor.
void FieldElement::adopt(QWidget* editor) {
  editor_ = editor;
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  add(editor);
  setFocusProxy(editor);
  onEvent(editor, [this](QEvent& event) {
    if (event.type() == QEvent::KeyPress) return handleKey(static_cast<QKeyEvent&>(event));
    if (event.type() != QEvent::FocusIn && event.type() != QEvent::FocusOut) return false;
    // A menu or another window borrows the keyboard without ending the editing.
    const auto reason = static_cast<QFocusEvent&>(event).reason();
    const bool gained = event.type() == QEvent::FocusIn;
    if (!gained && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)) return false;
    // Posted, because the mouse press that gave the focus would still place the caret and drop the
    // selection. Coming back from a menu finds `isEditing` set and leaves the caret alone.
    if (gained && selectsAllOnFocus && !isEditing()) postToMain(this, [this] { selectAll(); });
    setSelected(gained);
    // The commit comes first, so whoever watches `isEditing` finds the new value in place when it
    // turns false. The revert comes last, to show what the source holds after that.
    if (!gained) commit();
    isEditing = gained;
    if (!gained) revert();
    return false;
  });
}

void FieldElement::setText(const QString& text) {
  hasDraft_ = false;
  // Equal text is left alone, since replacing it would disturb the caret and the editor's undo
  // history.
  if (text != this->text()) replaceText(text);
}

void FieldElement::follow(Value<QString> source) {
  // A constant is not kept, so revert() has nothing to go back to and leaves the text as it is.
  if (!source.isConstant()) source_ = source;
  ui::bind(this, std::move(source), [this](QString text) {
    // With onEdit the source hears of every keystroke, so its value is an answer and wins even
    // over a draft. Without it, the draft is protected until it is committed or dropped.
    if (onEdit || !hasDraft_) setText(text);
  });
}

// The draft is given up at once, but the source is read later, after the handlers now running have
// changed it. Typing in between makes a new draft, which is then kept.
void FieldElement::revert() {
  hasDraft_ = false;
  // A field that is being retired has stopped watching, and its source may no longer be readable.
  postToMain(this, [this] {
    if (source_ && !hasDraft_ && isVisible()) setText((*source_)());
  });
}

void FieldElement::beginEditing(bool selectAll) {
  focusWhenShown(editor_);
  if (selectAll) this->selectAll();
}

void FieldElement::endEditing() { yieldKeyboard(this); }

void FieldElement::setTextFont(const Font& font) {
  editor_->setFont(toQFont(font));
  // The preferred height comes from the font.
  editor_->updateGeometry();
}

void FieldElement::setPlaceholderInk(const QColor& ink) {
  placeholderInk_ = ink;
  update();
}

void FieldElement::edited() {
  // Set before the handler runs: it may change the source, which comes back through setText() and
  // clears the mark again.
  hasDraft_ = true;
  if (onEdit) onEdit(text());
}

void FieldElement::typeAsOperator(const QString& text) {
  replaceText(text);
  // Replacing the text reports no edit by itself in either kind of field, so it is reported here,
  // once.
  edited();
}

// Commits before submitting, so the submit handler finds the value stored. With only a commit
// handler Return ends the editing; the focus loss that follows commits nothing more, as the draft
// is already cleared. Returns false without either handler, which leaves the key to the editor.
bool FieldElement::submitAsOperator() {
  if (!onSubmit && !onCommit) return false;
  commit();
  if (onSubmit) {
    onSubmit(text());
  } else {
    endEditing();
  }
  revert();
  return true;
}

void FieldElement::commit() {
  // The mark is cleared before the call, so a handler that takes the focus away does not commit a
  // second time. Text that was not edited is not committed.
  if (std::exchange(hasDraft_, false) && onCommit) onCommit(text());
}

bool FieldElement::handleKey(const QKeyEvent& key) {
  // Without an undo handler the keys go on to the editor's own undo.
  if (const auto command = undoCommandOf(key); command && onUndo) {
    onUndo(*command);
    revert();
    return true;
  }
  if (submitsWith(key) && submitAsOperator()) return true;
  // Escape is taken only when there is something to cancel; otherwise it travels on. Reverting
  // first drops the draft, so the focus loss from endEditing() does not commit it.
  if (isKey(key, Qt::Key_Escape) && (onCancel || (onCommit && hasDraft_))) {
    revert();
    if (onCancel) {
      onCancel();
    } else {
      endEditing();
    }
    return true;
  }
  return false;
}

void FieldElement::paintContent(QPainter&) {
  // Qt's editors know nothing of inherited ink and opacity; they are painted right after this.
  const auto faded = [opacity = effectiveOpacity()](const QColor& colour) {
    return withAlpha(colour, colour.alphaF() * opacity);
  };
  auto palette = editor_->palette();
  palette.setColor(QPalette::Base, transparent);
  palette.setColor(QPalette::Text, faded(ink()));
  palette.setColor(QPalette::PlaceholderText, faded(placeholderInk_));
  // Setting a palette asks for another paint, so doing it unchanged would keep the field painting
  // without end.
  if (palette != editor_->palette()) editor_->setPalette(palette);
}

// A click on the padding or an icon beside the editor also starts the editing.
void FieldElement::mousePressEvent(QMouseEvent*) { editor_->setFocus(Qt::MouseFocusReason); }

Field Field::placeholder(Value<QString> placeholder) const {
  return set(std::move(placeholder), &FieldElement::setPlaceholder);
}

Field Field::placeholderInk(QColor ink) const {
  get()->setPlaceholderInk(ink);
  return *this;
}

Field Field::font(qreal size, Weight weight) const { return font(Font{size, weight}); }

Field Field::font(const Font& font) const {
  get()->setTextFont(font);
  return *this;
}

Field Field::align(Qt::Alignment alignment) const {
  get()->setTextAlignment(alignment);
  return *this;
}

Field Field::readOnly(Value<bool> readOnly) const {
  return set(std::move(readOnly), &FieldElement::setReadOnly);
}

// Keeps the ink and drops fill and borders. The height is released as well, because single-line
// fields are built with a fixed 26.
Field Field::bare() const {
  get()->looks = {.normal = {.ink = get()->looks.normal.ink}};
  get()->refreshLook();
  return padding(0).minHeight(0).maxHeight(QWIDGETSIZE_MAX);
}

Field Field::selectsAllOnFocus() const {
  get()->selectsAllOnFocus = true;
  return *this;
}

Field Field::leading(QWidget* view) const {
  get()->stack().prepend(view);
  return *this;
}

Field Field::trailing(QWidget* view) const {
  get()->add(view);
  return *this;
}

Field Field::onEdit(TextHandler handler) const {
  get()->onEdit = std::move(handler);
  return *this;
}

Field Field::onSubmit(TextHandler handler) const {
  get()->onSubmit = std::move(handler);
  return *this;
}

Field Field::onCommit(TextHandler handler) const {
  get()->onCommit = std::move(handler);
  return *this;
}

Field Field::onCancel(Action action) const {
  get()->onCancel = std::move(action);
  return *this;
}

Field Field::onEditing(std::function<void(bool)> handler) const {
  get()->isEditing.onChange(get(), std::move(handler));
  return *this;
}

Field Field::onUndo(std::function<void(UndoCommand)> handler) const {
  get()->onUndo = std::move(handler);
  return *this;
}

Field textField(Value<QString> text, TextHandler onEdit) {
  return dressedLine(new LineField, std::move(text), std::move(onEdit));
}

// Both directions use the caller's value by reference, so it must outlive the field.
Field boundField(Published<QString>& text) {
  return textField(text, [&text](const QString& typed) { text = typed; });
}

Field boundField(const State<QString>& text) { return textField(text, text.setter()); }

Field secureField(Value<QString> text, TextHandler onEdit) {
  auto* field = new LineField;
  field->line().setEchoMode(QLineEdit::Password);
  return dressedLine(field, std::move(text), std::move(onEdit));
}

Field textArea(Value<QString> text, TextHandler onEdit) {
  return dressed(new AreaField, std::move(text), std::move(onEdit)).padding({7, 5});
}

Field searchBox(Value<QString> text, TextHandler onEdit) {
  auto* line = new LineField;
  const Field field = dressedLine(line, std::move(text), std::move(onEdit));
  // Setting the text in code does not count as typing, so the edit handler is called by hand.
  const auto clear = [line] {
    line->setText({});
    if (line->onEdit) line->onEdit({});
  };
  const auto clearButton = pressable(icon("dismiss", 11), clear)
                               .label("Clear")
                               .ink(tokens::libraryText3)
                               .hoverInk(tokens::libraryText2)
                               .cursor(Qt::ArrowCursor)
                               .visible(!line->text().isEmpty());
  // Clicking the cross leaves the keyboard in the field, ready for the next search.
  clearButton->setFocusPolicy(Qt::NoFocus);
  setAssistiveKind(clearButton.get(), AssistiveKind::searchClear);
  setAssistiveKind(&line->line(), AssistiveKind::searchBox);
  // Listens to textChanged rather than textEdited, so the cross also follows text set by the
  // source or by clearing.
  QObject::connect(&line->line(), &QLineEdit::textChanged, clearButton.get(),
                   [clearButton](const QString& typed) { clearButton->setShown(!typed.isEmpty()); });
  return field.leading(icon("search").ink(tokens::libraryText3))
      .trailing(clearButton)
      .label("Search")
      .font(tokens::textSearch)
      .height(32)
      .padding({9, 0})
      .radius(tokens::radiusField)
      .ink(tokens::libraryText1)
      .placeholderInk(tokens::libraryText4)
      .fill(tokens::libraryField)
      .border(tokens::libraryFieldEdge)
      .onEditing([line](bool editing) { line->setHalo(editing ? 3 : 0, tokens::libraryFocusHalo); })
      .onKey([line, clear](const QKeyEvent& key) {
        // The first Escape clears the text; on an empty field it passes on. A cancel handler takes
        // precedence, and is looked up at the key press because callers may add it after this
        // returns.
        const bool clears = isKey(key, Qt::Key_Escape) && !line->text().isEmpty() && !line->onCancel;
        if (clears) clear();
        return clears;
      });
}

}  // namespace qlm::ui
