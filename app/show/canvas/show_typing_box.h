// The text view laid exactly over a text box of the slide while the operator types into it in place.
// It shows the box's words in the box's own font, size, colour, alignment, line pitch and letter
// spacing, scaled to the stage, and hands every change straight back to the stage: the whole text
// after each edit, the caret, Return, Backspace at the start, Escape, Undo and Redo, and the loss of
// the keyboard. Main thread only.
#pragma once

#include <QPointer>
#include <QTextEdit>
#include <optional>

#include "models/show/stage/stage_values.h"

namespace qlm {

class ShowStageModel;

// The look the box last applied; a typing state that gives the same one rewrites nothing.
struct ShowTypingLook {
  double size = 0;
  double pitch = 0;
  double kern = 0;
  Qt::Alignment align = Qt::AlignLeft;
  QColor ink;
  QString family;
  std::uint32_t weight = 0;
  bool italic = false;
  std::vector<pb::InlineRun> runs;
  std::optional<pb::Rgba> boxFill;
  double boxPadding = 0;
  double boxCorner = 0;

  // From a typing state, for a stage this many points high.
  static ShowTypingLook of(const ShowStageTyping& typing, double height);
  bool operator==(const ShowTypingLook& other) const;
};

// The box's fill drawn over the words' ground: un-premultiplied, each channel capped at 1.
[[nodiscard]] QColor unpremultiplied(const pb::Rgba& colour);

class ShowTypingBox final : public QTextEdit {
 public:
  // The text style bar, which may take the keyboard without ending the typing.
  static inline const QString textBarHost = "show-editor-text-bar";

  explicit ShowTypingBox(QWidget* parent = nullptr);

  void setStage(ShowStageModel* stage) { stage_ = stage; }
  // Closes for none; otherwise fills, styles and places the box over a stage of this size.
  void show(const std::optional<ShowStageTyping>& typing, QSizeF stage);
  void close();
  // Typing has ended, but the stage's picture does not show the box's words yet: the box keeps them
  // in sight, without the keyboard or the pointer, until `close`. Showing a typing state ends it.
  void linger();
  [[nodiscard]] bool isLingering() const { return lingering_; }
  // The words as typed, line breaks as "\n", non-breaking spaces kept.
  [[nodiscard]] QString words() const;
  // The first line's baseline, in the box's own points.
  [[nodiscard]] double firstBaseline() const;
  [[nodiscard]] const std::optional<ShowTypingLook>& look() const { return look_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void fill(const ShowStageTyping& typing, QSizeF stage);
  void restyle(const ShowStageTyping& typing, double height);
  void edited();
  void selectionMoved();
  void keyboardLeft();
  void endLingering();

  QPointer<ShowStageModel> stage_;
  std::uint64_t filled_ = 0;
  bool filling_ = false;
  std::optional<ShowTypingLook> look_;
  QString sent_;
  bool lingering_ = false;
  Qt::FocusPolicy focusBeforeLingering_ = Qt::StrongFocus;
};

}  // namespace qlm
