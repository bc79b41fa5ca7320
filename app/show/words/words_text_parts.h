// What the words view's files share: the fonts of the words and the slide heads, and the grip and
// move buttons in the gutter.
#pragma once

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <optional>

#include "app/kit/kit.h"
#include "app/show/words/words_geometry.h"
#include "app/show/words/words_text_view.h"

namespace qlm::words_text {

using namespace ui;

QFont wordsFont(qreal size = words_geometry::fontSize, QFont::Weight weight = QFont::Normal);
QFont headFont();
qreal headTitleWidth(const QString& title);
QString slideTitle(int index);

// The grip and the move buttons: small targets over the words that find their slide through the view.
class GutterButton final : public QWidget {
 public:
  // The step picks the role: 0 is the grip, below 0 moves a slide up, above 0 moves it down. The
  // viewport is the parent, so positions are in the same coordinates as the words.
  GutterButton(ShowWordsTextView& owner, int step, const QString& id, const QString& help)
      : QWidget(owner.viewport()), owner_(owner), step_(step) {
    setObjectName(id);
    setAccessibleName(help);
    setToolTip(help);
    setFixedSize(int(words_geometry::buttonSide), int(words_geometry::buttonSide));
    setCursor(step == 0 ? Qt::OpenHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  // While this is empty, a press is passed on to QWidget and starts nothing.
  std::optional<int> slide;
  // Separate from QWidget's own enabled state: when false, a move button still accepts the press
  // but moves nothing.
  bool isEnabled = true;

  // Comes and goes with the pointer; the grip also slides in from the right.
  void fade(double target, bool animated) {
    // The widget must be shown before it fades in, and is hidden only once a fade to 0 has ended.
    if (target > 0) show();
    if (!animated) {
      opacity_.jump(target);
      offset_.jump(0);
      if (target <= 0) hide();
      return;
    }
    // Only a grip that was fully invisible slides in; one caught halfway through fading out just
    // brightens again where it is.
    if (step_ == 0 && target > 0 && opacity_() <= 0) {
      offset_.jump(4);
      offset_.to(0, MotionToken::hover, MotionEffect::move);
    }
    opacity_.to(target, MotionToken::hover, MotionEffect::fade, [this, target] {
      if (target <= 0) hide();
    });
  }
  // The value being headed for, so a button still fading out already answers 0.
  [[nodiscard]] double opacity() const { return opacity_.target(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (opacity_() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_());
    painter.translate(offset_(), 0);
    const QColor ink = white(0.245);
    if (step_ == 0) {
      painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
      for (const int y : {7, 11, 15}) painter.drawLine(QPointF(6, y), QPointF(16, y));
      return;
    }
    QFont font = toQFont(Font{11.5});
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, step_ < 0 ? "↑" : "↓");
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (!slide || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (step_ != 0) {
      if (isEnabled) owner_.moveHovered(step_);
      return;
    }
    // The index is copied, so a change of slide during the drag doesn't change which one is
    // carried. Grabbing the mouse keeps the moves coming outside this small widget.
    dragging_ = *slide;
    grabMouse(Qt::ClosedHandCursor);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragging_) owner_.dragSlide(*dragging_, owner_.viewport()->mapFrom(this, event->position()).y());
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_) return;
    // Cleared before the drop is handed on, so isDragging() is already false while dropSlide()
    // runs.
    const int slide = *std::exchange(dragging_, std::nullopt);
    releaseMouse();
    owner_.dropSlide(slide, owner_.viewport()->mapFrom(this, event->position()).y());
  }

 public:
  [[nodiscard]] bool isDragging() const { return dragging_.has_value(); }

 private:
  ShowWordsTextView& owner_;
  const int step_;
  std::optional<int> dragging_;
  Animated opacity_{0, [this](double) { update(); }};
  Animated offset_{0, [this](double) { update(); }};
};

// The cast is unchecked: pass only grip_, moveUp_ or moveDown_, which the view keeps as plain
// widgets.
inline GutterButton* asButton(QWidget* widget) { return static_cast<GutterButton*>(widget); }

}  // namespace qlm::words_text
