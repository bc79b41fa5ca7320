// The words view's drawing, and the pointer over it.
#include "app/show/words/words_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QtMath>

#include "app/countdown/countdown_picker_view.h"
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/kit/view/claimed_keys.h"
#include "app/media/picker/media_picker_view.h"
#include "app/show/panels/slide_blocks.h"
#include "app/show/show_colours.h"
#include "app/show/words/words_panels.h"
#include "app/show/words/words_text_parts.h"
#include "app/kit/view/raw_text.h"
#include "models/commands/keymap.h"
#include "models/editor/editor_key_commands.h"
#include "models/editor/one_text.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/media/media_picker_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/key_chord.h"

namespace qlm {

using namespace ui;
namespace geo = words_geometry;
namespace colours = show_colours;
using namespace words_text;

namespace {

// A pending head is drawn at half the opacity passed in, so 0.4 becomes 0.2. The title is measured
// first because its width decides where the dashed rule stops, where the label starts and where
// the rule goes on.
void drawHead(QPainter& painter, const ShowWordsGutter::Head& head, double opacity) {
  painter.save();
  painter.setOpacity(opacity * (head.isPending ? 0.5 : 1));
  const qreal titleWidth = headTitleWidth(head.title);
  const auto layout = geo::headLayout(head.frame.size(), titleWidth);
  const QPointF origin = head.frame.topLeft();
  QPen rule(white(0.14), 1);
  rule.setDashPattern({3, 3});
  painter.setPen(rule);
  painter.drawLine(origin + QPointF(layout.leftRule.first, layout.ruleY),
                   origin + QPointF(layout.leftRule.second, layout.ruleY));
  painter.drawLine(origin + QPointF(layout.rightRule.first, layout.ruleY),
                   origin + QPointF(layout.rightRule.second, layout.ruleY));
  painter.setFont(headFont());
  painter.setPen(head.isFocused ? colours::accent : colours::dimmedText);
  // Text drawn into a box is clipped to it, so the box gets 4 more than the measured width.
  painter.drawText(QRectF(origin.x() + layout.labelX, origin.y(), titleWidth + 4, head.frame.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, head.title);
  painter.restore();
}

// Lays the parts out from left to right with x as the running edge. With a key 8 wide at x 52, the
// cap is 18 wide and x becomes 73; an action 40 wide is then drawn from 76, and the next part
// starts at 131.
void drawHint(QPainter& painter, QPointF at, const std::vector<ShowWords::EndHint>& hint) {
  const Font keys{11, Weight::medium}, words{11};
  qreal x = at.x();
  for (const auto& part : hint) {
    for (const QString& key : part.keys) {
      const qreal width = textWidth(key, keys) + 10;
      const QRectF cap(x, at.y(), width, 18);
      painter.setPen(QPen(white(0.14), 1));
      painter.setBrush(white(0.05));
      // A stroke is centred on its path, so the half-unit inset keeps the whole 1-wide outline
      // inside the cap.
      painter.drawPath(roundedPath(cap.adjusted(0.5, 0.5, -0.5, -0.5), 4));
      drawText(painter, cap.toRect(), key,
               TextStyle{.font = keys, .ink = colours::secondaryText, .align = Qt::AlignCenter});
      x += width + 3;
    }
    const qreal width = textWidth(part.action, words);
    drawText(painter, QRectF(x + 3, at.y(), width + 2, 18).toRect(), part.action,
             TextStyle{.font = words, .ink = white(0.35)});
    x += width + 18;
  }
}

}  // namespace

// Qt paints the words first and the gutter goes over them. Positions come from gutter_ as last
// laid out; only the animated values shift them here.
void ShowWordsTextView::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  // The last head can be drawn up to 8 above its frame, while the test below uses the unmoved
  // frame. With a frame top at 100 and a repaint ending at 95, the added 8 still lets the head be
  // drawn.
  const QRectF dirty = event->rect().adjusted(0, -8, 0, 8);
  const int last = int(gutter_.heads.size()) - 1;
  for (int at = 0; at < int(gutter_.heads.size()); ++at) {
    if (!gutter_.heads[at].frame.intersects(dirty)) continue;
    double opacity = flashed_ == at ? flash_() : 1;
    ShowWordsGutter::Head head = gutter_.heads[at];
    // At rise_ 1 the head is invisible and 8 too high, at 0.25 it has three quarters of its
    // opacity and sits 2 too high, at 0 it is in place. The head is a copy, so the stored layout
    // keeps its frame.
    if (at == last && rise_() > 0) {
      opacity *= 1 - rise_();
      head.frame.translate(0, -8 * rise_());
    }
    drawHead(painter, head, opacity);
  }
  // Only the left edge comes from the layout. Top and height are read from the animated values,
  // which lets the bar glide between slides.
  if (gutter_.focusBar)
    painter.fillRect(QRectF(gutter_.focusBar->left(), barTop_(), 2, barHeight_()), colours::accent);
  if (gutter_.pending) {
    const QFont font = wordsFont();
    const QFontMetricsF metrics(font);
    const qreal offset = geo::baselineRaise(geo::lineHeight, metrics.height());
    // The placeholder fades and moves with the same rise_ as the last head, so the two arrive
    // together.
    painter.setOpacity(1 - rise_());
    painter.setFont(font);
    painter.setPen(white(0.245));
    const QString placeholder = ShowWords::pendingSlidePlaceholder;
    painter.drawText(
        QRectF(gutterRoom, gutter_.pending->top() + offset - 8 * rise_(), gutterWidth(), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, placeholder);
    // The painter keeps its opacity until it is set again, and neither the hint nor the drop line
    // takes part in the fade.
    painter.setOpacity(1);
    drawHint(painter, QPointF(gutterRoom, gutter_.pending->bottom() + geo::hintGap), ShowWords::endHint);
  }
  // The stored value is the middle of the line: 120 fills from 119 to 121.
  if (dropLine_) painter.fillRect(QRectF(gutterRoom, *dropLine_ - 1, gutterWidth(), 2), colours::accent);
}

// While it is shown, the model moves its caret.
void ShowWordsTextView::showEvent(QShowEvent* event) {
  QTextEdit::showEvent(event);
  if (model_) model_->setWordsCaretHost(this, this);
  showModelText();
}

void ShowWordsTextView::hideEvent(QHideEvent* event) {
  QTextEdit::hideEvent(event);
  closeInsertMenu();
  hideFormatBar();
  if (pickerPanel_) pickerPanel_->dismiss();
  // The host is given up only while it is still this view, since another view may have taken the
  // role in the meantime.
  if (model_ && model_->wordsCaretHost() == this) model_->setWordsCaretHost(nullptr, nullptr);
}

void ShowWordsTextView::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // fitHeight() resizes the view itself and can lead straight back here. Only a new width goes on,
  // and it is stored before the height changes, which ends the round.
  if (event->size().width() == laidOutWidth_) return;
  laidOutWidth_ = event->size().width();
  fitHeight();
  layoutGutter();
}

void ShowWordsTextView::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  hover(event->position());
}

bool ShowWordsTextView::viewportEvent(QEvent* event) {
  // Qt handles the event first, so on a release the selection is already final when
  // selectionMoved() reads it.
  const bool handled = QTextEdit::viewportEvent(event);
  // During a drag the slide stays hovered wherever the pointer goes.
  if (event->type() == QEvent::Leave && hoveredSlide_ && !asButton(grip_)->isDragging()) {
    // Leaving for the grip or a button is still hovering.
    if (!grip_->underMouse() && !moveUp_->underMouse() && !moveDown_->underMouse()) {
      hoveredSlide_.reset();
      placeGrip(true);
    }
  }
  // A selection dragged out with the mouse is reported once the button is up.
  if (event->type() == QEvent::MouseButtonRelease) selectionMoved();
  return handled;
}

}  // namespace qlm
