// Fields for typing, on one line or on many. Main thread only.
//
// With `onEdit` the model hears every keystroke and the field follows the model, keeping its caret.
// Without it the typing is a draft that the model's changes leave alone until `onCommit` or
// `onSubmit` hands it over. When editing ends the field shows the model's text again.
#pragma once

#include "app/kit/layout/stacks.h"

namespace qlm::ui {

using TextHandler = std::function<void(const QString&)>;

enum class UndoCommand { undo, redo };

class FieldElement : public Stack {
 public:
  TextHandler onEdit, onSubmit, onCommit;
  Action onCancel;
  std::function<void(UndoCommand)> onUndo;
  bool selectsAllOnFocus = false;
  Published<bool> isEditing;

  [[nodiscard]] virtual QString text() const = 0;
  // Replaces what is shown, without telling anyone.
  void setText(const QString& text);
  void follow(Value<QString> source);
  // Drops a draft and shows the model's text.
  void revert();
  // The whole text replaced as the operator's typing would, and Return as the operator presses it.
  // Submitting answers false for a field that nothing commits.
  void typeAsOperator(const QString& text);
  bool submitAsOperator();
  void beginEditing(bool selectAll = false);
  void endEditing();

  virtual void selectAll() = 0;
  virtual void setPlaceholder(const QString& placeholder) = 0;
  virtual void setReadOnly(bool readOnly) = 0;
  virtual void setTextAlignment(Qt::Alignment alignment) = 0;
  void setTextFont(const Font& font);
  void setPlaceholderInk(const QColor& ink);

  QWidget* control() override { return editor_; }
  [[nodiscard]] QString spokenText() const override { return text(); }

 protected:
  FieldElement();
  void adopt(QWidget* editor);
  void edited();
  virtual void replaceText(const QString& text) = 0;
  [[nodiscard]] virtual bool submitsWith(const QKeyEvent& key) const = 0;

  void paintContent(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool handleKey(const QKeyEvent& key);
  void commit();

  QWidget* editor_ = nullptr;
  std::optional<Value<QString>> source_;
  QColor placeholderInk_ = tokens::pageText3;
  bool hasDraft_ = false;
};

// A dark rounded box that expands sideways; a single line is 26 high.
class Field : public ViewOf<FieldElement> {
 public:
  using ViewOf::ViewOf;

  Field placeholder(Value<QString> placeholder) const;
  Field placeholderInk(QColor ink) const;
  Field font(qreal size, Weight weight = Weight::regular) const;
  Field font(const Font& font) const;
  Field align(Qt::Alignment alignment) const;
  Field readOnly(Value<bool> readOnly) const;
  // No ground, border, padding or height: the text alone. Put other modifiers after it.
  Field bare() const;
  Field selectsAllOnFocus() const;
  // A view before or after the text, inside the box.
  Field leading(QWidget* view) const;
  Field trailing(QWidget* view) const;

  Field onEdit(TextHandler handler) const;
  // Return, even with nothing typed. In a text area Shift+Return then breaks the line.
  Field onSubmit(TextHandler handler) const;
  // Once for each draft, on Return or when editing ends. Return then also ends editing, unless there
  // is an `onSubmit`.
  Field onCommit(TextHandler handler) const;
  // Escape, after the draft was dropped. Without this, Escape goes on to the views around.
  Field onCancel(Action action) const;
  Field onEditing(std::function<void(bool)> handler) const;
  // Sends the undo and redo keys to a model instead of the field's own history.
  Field onUndo(std::function<void(UndoCommand)> handler) const;
};

Field textField(Value<QString> text, TextHandler onEdit = {});
// Edits the value directly.
Field boundField(Published<QString>& text);
Field boundField(const State<QString>& text);
// Shows dots.
Field secureField(Value<QString> text, TextHandler onEdit);

// Wraps, and grows with its text; it scrolls once it is given a maximum height.
Field textArea(Value<QString> text, TextHandler onEdit = {});

// 32 high, with a magnifier, a clear button and a halo while it is edited. Escape clears it.
Field searchBox(Value<QString> text, TextHandler onEdit);

}  // namespace qlm::ui
