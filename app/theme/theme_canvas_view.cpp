/*
 * Draws the theme's picture on a stage fitted into the widget and lays one child widget over it
 * for each text role, placed from fractions of the stage. Changes in the model call `relayout`,
 * which moves, shows and hides those children and asks for a picture of the right width. Pointer
 * input runs the other way: a frame or its handle begins a gesture, moves are turned into
 * fractions and sent to the model, and the change that results comes back through `relayout`. A
 * gesture runs in the order begin, move, end.
 */
#include "app/theme/theme_canvas_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>
#include <map>
#include <optional>

#include "app/kit/motion/motion.h"
#include "app/kit/theme/font.h"
#include "app/kit/theme/tokens.h"
#include "models/theme/theme_editor_model.h"
#include "platform/main_queue.h"

namespace qlm {
namespace {

using namespace ui;

constexpr QMargins canvasPadding{28, 18, 28, 10};
// The square's side in logical pixels. The handle's widget is two larger, and `place` relies on
// that when it centres the handle on a corner.
constexpr qreal handleSide = 9;
const QList<qreal> dash{4, 3};

// Three rounded corners and a square one at the bottom left, for the tab on a frame's top edge.
QPainterPath tabShape(const QRectF& rect, qreal radius) {
  // The radius is held to half of the shorter side so that the curves cannot cross: a tab 6 high
  // with radius 4 gets corners of 3.
  const qreal r = std::min({radius, rect.height() / 2, rect.width() / 2});
  QPainterPath path;
  // Starting at the very corner and closing with a straight edge keeps the bottom left square, in
  // line with the frame's left side below it.
  path.moveTo(rect.bottomLeft());
  path.lineTo(rect.left(), rect.top() + r);
  path.quadTo(rect.topLeft(), {rect.left() + r, rect.top()});
  path.lineTo(rect.right() - r, rect.top());
  path.quadTo(rect.topRight(), {rect.right(), rect.top() + r});
  path.lineTo(rect.right(), rect.bottom() - r);
  path.quadTo(rect.bottomRight(), {rect.right() - r, rect.bottom()});
  path.closeSubpath();
  return path;
}

class FrameHandle;

// One role's frame. Its body moves it; its two handles resize it.
class RoleFrameWidget final : public QWidget {
 public:
  RoleFrameWidget(ThemeEditorModel& model, pb::TextRole role, std::function<void()> takeFocus, QWidget* parent);

  void place(const QRectF& stage, const FrameRect& frame, const QString& label);
  // The body and both handles share these three calls and pass global positions, because the
  // widgets themselves move under the pointer during a drag and local positions would shift with
  // them.
  void beginGesture(ThemeFrameHandle handle, QPointF global);
  void moveGesture(QPointF global);
  void endGesture();

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override {
    // `paintEvent` reads this to draw the outline of an unselected frame at full strength under
    // the pointer.
    hovered_ = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    update();
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The margin around the frame is for its tab and handles; a press there belongs to the stage.
    if (event->button() != Qt::LeftButton || !body().contains(event->position())) {
      // An ignored press goes on to the parent canvas, which drops the selection if the point is
      // on the stage.
      event->ignore();
      return;
    }
    beginGesture(ThemeFrameHandle::move, event->globalPosition());
  }
  void mouseMoveEvent(QMouseEvent* event) override { moveGesture(event->globalPosition()); }
  void mouseReleaseEvent(QMouseEvent*) override { endGesture(); }

 private:
  [[nodiscard]] bool isSelected() const;
  // The frame's rectangle within the widget. These margins must mirror the ones `place` adds
  // around the frame, or the outline and the area that takes a press would drift from the real
  // frame.
  [[nodiscard]] QRectF body() const { return QRectF(rect()).adjusted(6, 20, -6, -6); }

  ThemeEditorModel& model_;
  const pb::TextRole role_;
  std::function<void()> takeFocus_;
  // The stage's size at the last `place`; `moveGesture` divides by it to turn pixels into
  // fractions.
  QSizeF stage_;
  QString label_;
  QPointF origin_;
  // The newest pointer offset not yet sent to the model. While it holds a value, a posted call is
  // already on its way to collect it.
  std::optional<QPointF> pending_;
  bool dragging_ = false;
  bool hovered_ = false;
  FrameHandle* topLeft_;
  FrameHandle* bottomRight_;
};

// A small square that only forwards the pointer to its frame, adding which corner was pressed. The
// frame keeps all the gesture's state.
class FrameHandle final : public QWidget {
 public:
  FrameHandle(RoleFrameWidget& frame, ThemeFrameHandle handle, const QString& id)
      : QWidget(&frame), frame_(frame), handle_(handle) {
    setObjectName(id);
    // One pixel more on each side than the drawn square, so that its outline is not cut off.
    setFixedSize(int(handleSide) + 2, int(handleSide) + 2);
    setCursor(Qt::SizeFDiagCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokens::surfaceBase, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1, 1, handleSide, handleSide), 2, 2);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) frame_.beginGesture(handle_, event->globalPosition());
  }
  void mouseMoveEvent(QMouseEvent* event) override { frame_.moveGesture(event->globalPosition()); }
  void mouseReleaseEvent(QMouseEvent*) override { frame_.endGesture(); }

 private:
  RoleFrameWidget& frame_;
  const ThemeFrameHandle handle_;
};

// The stage and its frames. Pointer moves come faster than frames are drawn: they are folded into
// one `dragBy` each turn of the event loop.
class ThemeCanvas final : public QWidget {
 public:
  ThemeCanvas(ThemeEditorModel& model, std::function<void()> takeFocus) : model_(model), takeFocus_(std::move(takeFocus)) {
    setObjectName("theme-editor-stage-area");
    setMinimumSize(120, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // An empty widget kept at the stage's place, so that the painted stage can be found by name.
    // It lets the mouse through to the canvas.
    stageMark_ = new QWidget(this);
    stageMark_->setObjectName("theme-editor-stage");
    stageMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Painted with the stage; here so that the tag can be found.
    previewTag_ = new QWidget(this);
    previewTag_->setObjectName("theme-editor-preview-tag");
    previewTag_->setAccessibleName("Preview");
    previewTag_->setAttribute(Qt::WA_TransparentForMouseEvents);
    previewTag_->hide();
    model.preview.onChange(this, [this](const QImage& picture) {
      // A picture of another sample cross-fades; one of the same sample replaces it in place.
      if (std::exchange(sampleChanged_, false)) fadeOutSnapshot(this);
      shown_ = picture;
      update();
    });
    model.guidesVisible.onChange(this, [this] { relayout(); });
    model.theme.onChange(this, [this] { relayout(); });
    model.floor.onChange(this, [this] { relayout(); });
    model.selectedRole.onChange(this, [this] { relayout(); });
    model.sampleKind.onChange(this, [this] {
      sampleChanged_ = true;
      relayout();
    });
    model.previewBackgroundMedia.onChange(this, [this] { relayout(); });
    // The callback above is for changes; this takes the picture that the model already has.
    shown_ = model.preview();
  }

  // The largest rectangle of the theme's shape that fits inside the padding, centred. A canvas of
  // 1056 by 568 leaves room for 1000 by 540; at 16:9 the height limits it, giving 960 by 540 with
  // 20 spare on both sides. With no room or no valid ratio it is empty, and painting stops there.
  [[nodiscard]] QRectF stage() const {
    const QRectF room = QRectF(rect()).marginsRemoved(canvasPadding.toMarginsF());
    const double ratio = model_.aspectRatio();
    if (room.width() <= 0 || room.height() <= 0 || ratio <= 0) return {};
    const double width = std::min(room.height() * ratio, room.width());
    const double height = width / ratio;
    return {room.center().x() - width / 2, room.center().y() - height / 2, width, height};
  }

  // Brings the children in line with the model and the widget's size. It can be run at any time,
  // since it reads the current state afresh and reuses what is there.
  void relayout() {
    const QRectF area = stage();
    stageMark_->setGeometry(area.toAlignedRect());
    previewTag_->setVisible(model_.previewBackgroundMedia().has_value());
    previewTag_->setGeometry(QRect(int(area.right()) - 70, int(area.top()) + 8, 60, 20));
    const auto frames = model_.canvasFrames();
    std::map<pb::TextRole, RoleFrameWidget*> kept;
    for (const ThemeRoleFrame& frame : frames) {
      // The reference points into the map, so a widget made here is kept under its role. Reuse
      // matters: a drag changes the theme, which runs this again, and the widget holding the
      // gesture has to survive it.
      RoleFrameWidget*& widget = frames_[frame.role];
      if (!widget) widget = new RoleFrameWidget(model_, frame.role, takeFocus_, this);
      widget->place(area, frame.frame, frame.label);
      widget->show();
      // Raising them in the model's order puts later frames on top, for drawing and for presses
      // alike.
      widget->raise();
      kept[frame.role] = widget;
    }
    for (auto& [role, widget] : frames_) {
      // Frames of roles that are not in this sample are hidden, not deleted, and are used again
      // when their role comes back.
      if (!kept.contains(role)) widget->hide();
    }
    // The width is in device pixels: a stage 960 wide on a screen with ratio 2 asks for 1920.
    const int pixels = int(area.width() * devicePixelRatioF());
    // The model draws again for a new width; not in the middle of this layout.
    if (pixels != sentWidth_) {
      // Recorded before the call is posted, so further layouts at the same width do not post
      // again. The starting value of -1 matches no width, so the first layout sends one.
      sentWidth_ = pixels;
      postToMain(this, [this, pixels] { model_.setPreviewWidth(pixels); });
    }
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { relayout(); }
  void showEvent(QShowEvent*) override { relayout(); }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRectF area = stage();
    if (area.isEmpty()) return;
    painter.fillRect(area, tokens::surfaceViewportEmpty);
    const QImage& picture = shown_;
    if (!picture.isNull()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(area, picture);
    }
    if (model_.guidesVisible()) {
      QPen pen(QColor(255, 255, 255, 77), 1);
      pen.setDashPattern(dash);
      painter.setPen(pen);
      // A margin of 5% on each side: on a stage of 960 by 540 the guide lies 48 in from the sides
      // and 27 from the top and bottom.
      painter.drawRect(area.adjusted(area.width() * 0.05, area.height() * 0.05, -area.width() * 0.05,
                                     -area.height() * 0.05));
    }
    if (model_.previewBackgroundMedia()) {
      const Font font{11};
      painter.setFont(toQFont(font));
      const QString tag = "Preview";
      const QRectF box(area.right() - 10 - painter.fontMetrics().horizontalAdvance(tag) - 14, area.top() + 8,
                       painter.fontMetrics().horizontalAdvance(tag) + 14, painter.fontMetrics().height() + 4);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(tokens::surfaceScrim);
      painter.drawRoundedRect(box, 4, 4);
      painter.setPen(tokens::textSecondary);
      painter.drawText(box, Qt::AlignCenter, tag);
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    // Presses on a frame's body are taken by the frame, so this sees the bare stage and the
    // margins around frames. A press in the padding outside the stage leaves the selection alone.
    if (!stage().contains(event->position())) return;
    takeFocus_();
    model_.deselect();
  }

 private:
  ThemeEditorModel& model_;
  std::function<void()> takeFocus_;
  QWidget* stageMark_;
  QWidget* previewTag_;
  std::map<pb::TextRole, RoleFrameWidget*> frames_;
  QImage shown_;
  bool sampleChanged_ = false;
  int sentWidth_ = -1;
};

RoleFrameWidget::RoleFrameWidget(ThemeEditorModel& model, pb::TextRole role, std::function<void()> takeFocus,
                                 QWidget* parent)
    : QWidget(parent), model_(model), role_(role), takeFocus_(std::move(takeFocus)) {
  const QString id = "theme-editor-frame-" + ThemeEditorModel::framePath(role);
  setObjectName(id);
  setAccessibleName(ThemeEditorModel::roleLabel(role));
  setMouseTracking(false);
  setCursor(Qt::SizeAllCursor);
  topLeft_ = new FrameHandle(*this, ThemeFrameHandle::topLeft, id + "-top-left");
  bottomRight_ = new FrameHandle(*this, ThemeFrameHandle::bottomRight, id + "-bottom-right");
}

bool RoleFrameWidget::isSelected() const { return model_.selectedRole() == role_; }

void RoleFrameWidget::place(const QRectF& stage, const FrameRect& frame, const QString& label) {
  // Kept in step with the layout, so that a drag that goes on after the canvas is resized is
  // measured against the new stage.
  stage_ = stage.size();
  label_ = label;
  // Room around the frame for the handles and, above it, the tab.
  const QRectF box(stage.left() + double(frame.x) * stage.width(), stage.top() + double(frame.y) * stage.height(),
                   double(frame.w) * stage.width(), double(frame.h) * stage.height());
  // For a stage at (48, 18) of 960 by 540, a frame with x, y, w and h of 0.25, 0.25, 0.5 and 0.5
  // is the box (288, 153) of 480 by 270. The widget then starts at (282, 133) and is 492 by 296,
  // and `body` takes the margins off again.
  const QRect outer = box.adjusted(-6, -20, 6, 6).toAlignedRect();
  setGeometry(outer);
  // The frame's corner in the widget's own coordinates. It is computed from the unrounded box,
  // since `toAlignedRect` may have grown the widget to whole pixels.
  const QPointF inner = box.topLeft() - QPointF(outer.topLeft());
  // Half the handle's widget is 4.5 + 1 = 5.5, so this offset puts its centre on the corner.
  topLeft_->move((inner - QPointF(handleSide / 2 + 1, handleSide / 2 + 1)).toPoint());
  bottomRight_->move((inner + QPointF(box.width(), box.height()) - QPointF(handleSide / 2 + 1, handleSide / 2 + 1)).toPoint());
  const bool handles = isSelected() && !model_.isReadOnly();
  topLeft_->setVisible(handles);
  bottomRight_->setVisible(handles);
  update();
}

void RoleFrameWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = body();
  const bool selected = isSelected();
  // A selected or hovered frame is fully drawn; the others are at half strength while the guides
  // are on and invisible otherwise, though they still take presses.
  const double opacity = selected || hovered_ ? 1 : model_.guidesVisible() ? 0.5 : 0;
  if (opacity > 0) {
    QPen pen(QColor(255, 255, 255, int(255 * opacity)), selected ? 1.5 : 1);
    if (!selected) pen.setDashPattern(dash);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
  }
  if (selected) {
    const Font font{11, Weight::semibold};
    painter.setFont(toQFont(font));
    const qreal width = painter.fontMetrics().horizontalAdvance(label_) + 12;
    // The tab's lower edge lies on the frame's top edge. Its height is the font's plus 4, and it
    // has to fit in the 20 pixels that `place` leaves above the frame.
    const QRectF tab(frame.left(), frame.top() - painter.fontMetrics().height() - 4, width,
                     painter.fontMetrics().height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(tabShape(tab, 4));
    painter.setPen(tokens::surfaceBase);
    painter.drawText(tab, Qt::AlignCenter, label_);
  }
}

void RoleFrameWidget::beginGesture(ThemeFrameHandle handle, QPointF global) {
  dragging_ = true;
  origin_ = global;
  takeFocus_();
  // When the model does not begin a drag, the press still selects the role, so its settings can be
  // seen.
  if (!model_.beginDrag(role_, handle)) model_.selectRole(role_);
}

// The offset sent is the whole distance from the press, not the step since the last move. That is
// why a newer value may simply overwrite a waiting one without losing distance. On a stage of 960
// by 540, a pointer 48 right and 27 down of the press gives 0.05 and 0.05.
void RoleFrameWidget::moveGesture(QPointF global) {
  if (!dragging_ || stage_.width() <= 0 || stage_.height() <= 0) return;
  const QPointF moved = global - origin_;
  // Fold the moves of one turn into one write.
  const bool waiting = pending_.has_value();
  pending_ = QPointF(moved.x() / stage_.width(), moved.y() / stage_.height());
  if (waiting) return;
  postToMain(this, [this] {
    // `endGesture` may have sent the value before this call got its turn; then there is nothing
    // left to do.
    if (!pending_) return;
    const QPointF step = *std::exchange(pending_, std::nullopt);
    if (dragging_) model_.dragBy(float(step.x()), float(step.y()));
  });
}

void RoleFrameWidget::endGesture() {
  if (!dragging_) return;
  // The last move may still be waiting for its turn. It is sent now, before `endDrag`, so that the
  // frame ends where the pointer was released and the move belongs to this drag.
  if (const auto last = std::exchange(pending_, std::nullopt)) model_.dragBy(float(last->x()), float(last->y()));
  dragging_ = false;
  model_.endDrag();
}

}  // namespace

// The widget comes back without a parent, so the caller has to place it in a tree that will own
// it.
QWidget* themeCanvasView(ThemeEditorModel& model, std::function<void()> takeFocus) {
  return new ThemeCanvas(model, std::move(takeFocus));
}

}  // namespace qlm
