/*
 * Draws the boxes, handles, guides and placeholders over a slide's picture, and turns mouse, key
 * and menu input into calls on the stage model, which holds the selection and the drag. A watch
 * gathers what is painted into a `Scene` and asks for a repaint only when it differs from the one
 * last drawn. The model's rectangles are fractions of the stage, scaled here to the widget's size.
 * Words are typed in a child box, which may linger after typing ends until a new picture arrives.
 * Until `bind` gives it a stage, the overlay paints nothing and leaves input to its base class.
 */
#include "app/show/canvas/show_stage_overlay.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "app/kit/popups/menu.h"
#include "app/show/canvas/show_typing_box.h"
#include "app/show/show_colours.h"
#include "models/commands/keymap.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "platform/key_chord.h"
#include "platform/watch.h"

namespace qlm {
namespace {

namespace colours = show_colours;
constexpr QColor gridGuide = colours::onInk;
constexpr QColor gridLine = ui::white(0.12);
constexpr QColor placeholderInk = ui::white(0.55);

// Halves away from zero, as the stage's own figures round.
double nearest(double value) { return std::round(value); }

// A rectangle at x 0.25 and 0.5 wide, on a view 800 wide, starts at 200 and is 400 wide.
QRectF toView(const ShowStageRect& rect, QSizeF size) {
  return {rect.x * size.width(), rect.y * size.height(), rect.width * size.width(), rect.height * size.height()};
}

QFont systemFont(double size, QFont::Weight weight = QFont::Normal) {
  QFont font;
  // Qt takes whole pixel sizes above 0 only, so 8.4 becomes 8 and a size that rounds to 0 becomes
  // 1.
  font.setPixelSize(std::max(1, int(std::lround(size))));
  font.setWeight(weight);
  return font;
}

// A one-pixel line filled on whole pixels: the same picture as a hairline stroked through pixel
// centres, without the cost of antialiased stroking across the whole stage on every drag step.
void drawLine(QPainter& painter, const ShowStageGuide& guide, QSizeF size, const QColor& colour) {
  if (guide.vertical) {
    const int x = int(nearest(guide.position * size.width()));
    painter.fillRect(QRect(x, 0, 1, int(std::ceil(size.height()))), colour);
  } else {
    const int y = int(nearest(guide.position * size.height()));
    painter.fillRect(QRect(0, y, int(std::ceil(size.width())), 1), colour);
  }
}

// A one-line pill 6 points below a rectangle, or above it where there is no room below.
struct Pill {
  QFont font;
  QColor ink;
  QColor ground;
  // Added to the font's height, while `textTop` says how much of it lies above the words: 4 and 2
  // leave 2 on either side.
  int extraHeight;
  int textTop;
  bool centred;
};

void drawPill(QPainter& painter, const QString& label, const QRectF& under, QSizeF size, const Pill& look) {
  const QFontMetricsF metrics(look.font);
  const double width = std::ceil(metrics.horizontalAdvance(label)) + 12;
  const double height = std::ceil(metrics.height()) + look.extraHeight;
  const double wantedX = look.centred ? under.center().x() - width / 2 : under.left();
  // Keeps the pill inside the stage. One wider than the stage starts at 0 and runs out at the
  // right.
  const double x = std::min(std::max(0.0, wantedX), std::max(0.0, size.width() - width));
  double y = under.bottom() + 6;
  // On a stage 338 high, a box from 300 to 330 and a pill of 16: the pill would end at 352, so it
  // goes above the box, at 278. The floor of 0 holds for a box that fills the stage, where the
  // pill then covers the box's top.
  if (size.height() < y + height) y = std::max(0.0, under.top() - 6 - height);
  painter.setPen(Qt::NoPen);
  painter.setBrush(look.ground);
  painter.drawRoundedRect(QRectF(x, y, width, height), 4, 4);
  painter.setPen(look.ink);
  painter.setFont(look.font);
  painter.drawText(QPointF(x + 6, y + look.textTop + metrics.ascent()), label);
}

void drawEmpty(QPainter& painter, const QRectF& rect, const QString& label) {
  if (rect.width() <= 2 || rect.height() <= 2) return;
  const QRectF edge = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(Qt::NoBrush);
  // The dashes are 4 on and 3 off, a period of 7. The light stroke is shifted by half of that and
  // runs from 3.5 to 7.5, across the dark stroke's gap from 4 to 7, so the edge shows on light and
  // dark pictures alike.
  for (const auto& [colour, phase] : {std::pair{ui::black(0.35), 0.0}, std::pair{placeholderInk, 3.5}}) {
    QPen pen(colour, 1);
    pen.setDashPattern({4, 3});
    pen.setDashOffset(phase);
    painter.setPen(pen);
    painter.drawRect(edge);
  }
  if (label.isEmpty()) return;
  // Half the box's height, held between 9 and 11: a box 16 high gets 9, one 40 high gets 11.
  const QFont font = systemFont(std::min(11.0, std::max(9.0, rect.height() / 2)));
  const QFontMetricsF metrics(font);
  // A label that does not fit is left out whole rather than cut.
  if (metrics.horizontalAdvance(label) >= rect.width() - 4 || metrics.height() >= rect.height()) return;
  painter.setFont(font);
  painter.setPen(placeholderInk);
  painter.drawText(rect, Qt::AlignCenter, label);
}

void drawEmptyLower(QPainter& painter, const QRectF& rect) {
  // Without a label this draws the dashed edge alone; the two lines of words follow below, one in
  // each half.
  drawEmpty(painter, rect, {});
  if (rect.width() <= 8 || rect.height() <= 8) return;
  const double half = rect.height() / 2;
  const auto line = [&](const QString& words, double top, double size) {
    const QFont font = systemFont(size);
    const QFontMetricsF metrics(font);
    // Each line is judged by itself, so a narrow box may show one and not the other.
    if (metrics.horizontalAdvance(words) >= rect.width() - 8 || metrics.height() >= half) return;
    painter.setFont(font);
    painter.setPen(placeholderInk);
    painter.drawText(QPointF(rect.left() + 6, top + (half - metrics.height()) / 2 + metrics.ascent()), words);
  };
  // In a box 30 high each half is 15: the name gets 9, and the title's 6.75 is raised to 8.
  line(ShowStageModel::lowerNamePlaceholder, rect.top(), std::min(11.0, std::max(8.0, 0.6 * half)));
  line(ShowStageModel::lowerTitlePlaceholder, rect.center().y(), std::min(11.0, std::max(8.0, 0.45 * half)));
}

void drawFrame(QPainter& painter, const QRectF& box, const std::vector<ShowStageHandleFace>& faces) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colours::accent, 1));
  // Moved out by half the pen's width, so the line lies wholly outside the box and covers none of
  // it.
  painter.drawRect(box.adjusted(-0.5, -0.5, 0.5, 0.5));
  for (const ShowStageHandleFace& face : faces) {
    const bool isSide = face.handle == ShowStageHandle::west || face.handle == ShowStageHandle::east;
    const double radius = isSide ? 2.25 : 4.25;
    // Half of the 1.5 pen, so that the outline stays within the face the model gave.
    const QRectF shape = face.face.adjusted(0.75, 0.75, -0.75, -0.75);
    // A soft shadow under the white face.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::black(0.18));
    painter.drawRoundedRect(shape.translated(0, 0.5).adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(shape, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colours::accent, 1.5));
    painter.drawRoundedRect(shape, radius, radius);
  }
}

}  // namespace

ShowStageOverlay::ShowStageOverlay() : typingBox_(new ShowTypingBox(this)), lingering_(new QTimer(this)) {
  // However late the picture, the box's words do not stay over it for longer than this.
  constexpr int longestLinger = 800;
  lingering_->setSingleShot(true);
  lingering_->setInterval(longestLinger);
  connect(lingering_, &QTimer::timeout, this, [this] { typingBox_->close(); });
  setObjectName("show-canvas-stage-boxes");
  setAccessibleName("Slide boxes");
  setMouseTracking(false);
  takesPresses = true;
  watch(this, [this] {
    // `bind` raises this count, and reading it here makes the watch run again for a newly bound
    // stage.
    bindings_();
    Scene now = scene();
    // Much of what the watch follows can change without altering the picture; comparing scenes
    // saves those repaints.
    if (now == drawn_) return;
    drawn_ = std::move(now);
    update();
  });
}

// All that `paintContent` draws from the model has to be gathered here, or a change to it would
// bring no repaint. Without a stage the scene holds just the size, and on a stage that cannot be
// edited just the size and the badge.
ShowStageOverlay::Scene ShowStageOverlay::scene() const {
  Scene scene{.size = size()};
  if (!stage_) return scene;
  const ShowStageModel& stage = *stage_;
  scene.badge = stage.editor().countdowns.stageCountdownBadge();
  scene.editable = isEditable();
  if (!scene.editable) return scene;
  scene.drag = stage.drag();
  scene.emptyText = stage.emptyTextFrames();
  scene.emptyLink = stage.emptyLinkFrames();
  scene.emptyLower = stage.emptyLowerFrames();
  scene.outlines = stage.outlines();
  scene.selected = stage.selectedBox();
  scene.handles = stage.handleFaces(scene.size);
  scene.backgroundSelected = stage.backgroundSelected();
  return scene;
}

// Unbinding ends a drag or typing still under way on the stage, which would otherwise be left in
// that state with no overlay to finish it.
ShowStageOverlay::~ShowStageOverlay() { bind(nullptr); }

void ShowStageOverlay::bind(ShowStageModel* stage) {
  // Binding the same stage again must change nothing, as the steps below would break off a drag or
  // typing.
  if (stage == stage_) return;
  if (stage_) {
    stage_->cancelDrag();
    stage_->leaveTyping();
  }
  typingWatch_.disconnect();
  changes_.disconnect();
  badgeWatch_.disconnect();
  stage_ = stage;
  // Raised after `stage_` is replaced, so that the watch, when it runs again, reads the new stage.
  bindings_ = bindings_() + 1;
  typingBox_->setStage(stage);
  setFocusPolicy(stage ? Qt::ClickFocus : Qt::NoFocus);
  if (stage) {
    typingWatch_ = stage->typing.observe(this, [this] { showTyping(); });
    const auto later = [this] {
      // Waits for the event loop, so the listeners of `videoMoved` run after the change has been
      // fully made and not in the middle of it. With `this` as the timer's context, the call is
      // dropped if the overlay is destroyed first.
      QTimer::singleShot(0, this, [this] {
        update();
        videoMoved.emit();
      });
    };
    changes_ = stage->changed.connect(this, later);
    badgeWatch_ = stage->editor().liveCountdowns.onChange(this, later);
  } else {
    typingBox_->close();
  }
  update();
  videoMoved.emit();
}

void ShowStageOverlay::showTyping() {
  const auto typing = stage_ ? stage_->typing() : std::nullopt;
  // Until the picture has the words back, the closed box goes on showing them.
  if (!typing && stage_ && !isBoxDrawn_ && !typingBox_->isHidden()) {
    // Typing has ended with the box still on screen and its words not yet in the picture. The box
    // is closed by `pictureShown`, or by the timer after 800 ms if no picture comes.
    typingBox_->linger();
    lingering_->start();
    return;
  }
  // A timer left over from an earlier box would close the one opened here.
  lingering_->stop();
  typingBox_->show(typing, size());
}

void ShowStageOverlay::pictureShown() {
  isBoxDrawn_ = true;
  // A box still being typed into is not lingering, so pictures that arrive meanwhile leave it
  // open.
  if (!typingBox_->isLingering()) return;
  lingering_->stop();
  typingBox_->close();
}

bool ShowStageOverlay::isEditable() const { return stage_ && stage_->isEditable(); }

void ShowStageOverlay::resizeEvent(QResizeEvent* event) {
  Element::resizeEvent(event);
  // The box was placed for the old size, so it is shown again for the new one.
  if (stage_ && stage_->typing()) showTyping();
  videoMoved.emit();
}

void ShowStageOverlay::paintContent(QPainter& painter) {
  // The scene is read afresh, and untracked: its watch decides when to repaint.
  {
    const Untracked untracked;
    // Kept as the scene last drawn, so that after a repaint with another cause, such as a resize,
    // the watch compares with what is really on screen.
    drawn_ = scene();
  }
  const Scene& scene = drawn_;
  accessibleValue = scene.editable ? scene.badge.value_or("") : QString();
  if (!scene.editable) return;
  const QSizeF size = scene.size;
  painter.setRenderHint(QPainter::Antialiasing);

  const std::optional<ShowStageDrag>& drag = scene.drag;
  if (drag) {
    if (drag->showsGrid) {
      // The grid goes first, so that the guides lie over its lines.
      for (const ShowStageGuide& line : ShowStageSpace::gridLines()) drawLine(painter, line, size, gridLine);
    }
    for (const ShowStageGuide& guide : drag->guides) {
      drawLine(painter, guide, size, guide.grid ? gridGuide : colours::accent);
    }
    if (drag->marquee) {
      const QRectF marquee = toView(*drag->marquee, size);
      painter.fillRect(marquee, ui::rgb(0x3C7FD9, 0.12));
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(colours::accent, 1));
      painter.drawRect(marquee.adjusted(0.5, 0.5, -0.5, -0.5));
      // While a marquee is drawn, nothing below appears: no placeholders, frames or pills.
      return;
    }
  }

  for (const ShowStageRect& frame : scene.emptyText) {
    drawEmpty(painter, toView(frame, size), ShowStageModel::typingPlaceholder);
  }
  for (const ShowStageRect& frame : scene.emptyLink) {
    drawEmpty(painter, toView(frame, size), ShowStageModel::linkPlaceholder);
  }
  for (const ShowStageRect& frame : scene.emptyLower) drawEmptyLower(painter, toView(frame, size));

  const std::vector<ShowStageRect>& outlines = scene.outlines;
  const std::optional<ShowStageBox>& selected = scene.selected;
  // One of three, in this order: plain outlines while there are any, the selected box with its
  // handles, or the edge of a selected background.
  if (!outlines.empty()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colours::accent, 1));
    for (const ShowStageRect& outline : outlines) painter.drawRect(toView(outline, size).adjusted(-0.5, -0.5, 0.5, 0.5));
  } else if (selected) {
    const QRectF box = toView(selected->bounds, size);
    drawFrame(painter, box, scene.handles);
    if (!drag && scene.badge) {
      drawPill(painter, *scene.badge, box, size,
               {.font = systemFont(10), .ink = ui::white(0.9), .ground = ui::black(0.6), .extraHeight = 4,
                .textTop = 2, .centred = false});
    }
  } else if (scene.backgroundSelected) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colours::accent, 2));
    // The pen is 2 wide and centred on the line, so 1 inwards keeps its outer half from being
    // clipped at the widget's edge.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  if (drag && drag->tag && !outlines.empty()) {
    QFont font = systemFont(11, QFont::Medium);
    // The tag goes under the rectangle that encloses all outlines, so several boxes share one tag.
    drawPill(painter, *drag->tag, toView(ShowStageRect::unite(outlines), size), size,
             {.font = font, .ink = Qt::white, .ground = colours::accent, .extraHeight = 2, .textTop = 1,
              .centred = true});
  }
}

void ShowStageOverlay::mousePressEvent(QMouseEvent* event) {
  if (!stage_ || event->button() != Qt::LeftButton) return Element::mousePressEvent(event);
  // Focus is taken before the check for editing, so a stage that cannot be edited still gets the
  // keys, such as Space.
  setFocus(Qt::MouseFocusReason);
  if (!stage_->isEditable()) return Element::mousePressEvent(event);
  pressed_ = true;
  doubleClicked_ = false;
  stage_->press(event->position(), size(), event->modifiers().testFlag(Qt::ShiftModifier));
  event->accept();
}

void ShowStageOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the double click in place of the second press, so that press is made here. It clears
  // `doubleClicked_`, which is why the flag is set after it and then waits for the release.
  mousePressEvent(event);
  doubleClicked_ = pressed_;
}

void ShowStageOverlay::mouseMoveEvent(QMouseEvent* event) {
  if (!stage_ || !pressed_) return Element::mouseMoveEvent(event);
  // Alt is read at each step, so pressing or letting go of it in mid-drag takes effect with the
  // next move.
  stage_->dragged(event->position(), size(), event->modifiers().testFlag(Qt::AltModifier));
  event->accept();
}

void ShowStageOverlay::mouseReleaseEvent(QMouseEvent* event) {
  if (!stage_ || !pressed_ || event->button() != Qt::LeftButton) return Element::mouseReleaseEvent(event);
  pressed_ = false;
  // The exchange clears the flag as it is read, so it counts for one release only.
  const bool opened = stage_->release(std::exchange(doubleClicked_, false));
  event->accept();
  if (!opened || typingBox_->isHidden()) return;
  // When the release has opened the typing box, the caret goes where the pointer is.
  // `cursorForPosition` expects the viewport's coordinates, hence the mapping from the overlay's.
  QTextCursor cursor = typingBox_->cursorForPosition(typingBox_->viewport()->mapFrom(this, event->position().toPoint()));
  typingBox_->setTextCursor(cursor);
}

// Looks the keys up in the keymap's stage context. Nothing comes back for keys that make no chord,
// for a chord without a binding, and for one bound to another command, so `keyPressEvent` goes on
// with those.
std::optional<int> ShowStageOverlay::arrangementOf(const QKeyEvent& event) {
  const auto chord = chordOf(event);
  if (!chord) return std::nullopt;
  const QlmKeyBinding* binding = QlmKeymap::binding(*chord, QlmKeyContext::stage);
  if (!binding) return std::nullopt;
  switch (binding->command) {
    case QlmCommand::bringForward: return int(ShowArrange::forward);
    case QlmCommand::sendBackward: return int(ShowArrange::backward);
    case QlmCommand::bringToFront: return int(ShowArrange::front);
    case QlmCommand::sendToBack: return int(ShowArrange::back);
    default: return std::nullopt;
  }
}

bool ShowStageOverlay::isTyped(const QString& text) {
  if (text.isEmpty()) return false;
  // Goes by whole code points, so a character stored as a surrogate pair is tested as one. A
  // single refused character refuses the whole text: letters with a tab among them do not count as
  // typed.
  for (const char32_t scalar : text.toUcs4()) {
    if (QChar::category(scalar) == QChar::Other_Control || (scalar >= 0xF700 && scalar <= 0xF8FF)) return false;
  }
  return true;
}

void ShowStageOverlay::keyPressEvent(QKeyEvent* event) {
  if (!stage_) return Element::keyPressEvent(event);
  // Arranging, Undo and Redo are tried before the check for Control below, which would otherwise
  // send their Control chords to the base class.
  if (const auto arrange = arrangementOf(*event)) {
    stage_->arrange(ShowArrange(*arrange));
    return event->accept();
  }
  // The page's Undo and Redo, while the editor column that would take them lies under the editor.
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
    event->matches(QKeySequence::Undo) ? stage_->editor().undo() : stage_->editor().redo();
    return event->accept();
  }
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers.testFlag(Qt::ControlModifier)) return Element::keyPressEvent(event);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  switch (event->key()) {
    case Qt::Key_Space:
      if (onSpace && onSpace()) return event->accept();
      // With no video to play, Space goes on to the typing below like any other character.
      break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: stage_->removeSelected(); return event->accept();
    case Qt::Key_Escape: stage_->clearSelection(); return event->accept();
    case Qt::Key_Left: stage_->nudge(-1, 0, shift); return event->accept();
    case Qt::Key_Right: stage_->nudge(1, 0, shift); return event->accept();
    // The vertical step grows downwards, as the view's own coordinates do, so Down is 1 and Up is
    // -1.
    case Qt::Key_Down: stage_->nudge(0, 1, shift); return event->accept();
    case Qt::Key_Up: stage_->nudge(0, -1, shift); return event->accept();
    default: break;
  }
  // Super stands for the other platform's Control, which never types.
  if (!modifiers.testFlag(Qt::MetaModifier) && isTyped(event->text()) && stage_->typeOnStage(event->text())) {
    return event->accept();
  }
  Element::keyPressEvent(event);
}

void ShowStageOverlay::contextMenuEvent(QContextMenuEvent* event) {
  if (!isEditable()) return Element::contextMenuEvent(event);
  const QPointF point = event->pos();
  // The selection's bounds are fractions, so the point is made one too; the 1 keeps a view without
  // width from dividing by zero.
  const double x = point.x() / std::max(1, width());
  const double y = point.y() / std::max(1, height());
  const bool inSelection = std::ranges::any_of(stage_->selection(), [x, y](const ShowStageBox& box) {
    return x >= box.bounds.x && x <= box.bounds.x + box.bounds.width && y >= box.bounds.y &&
           y <= box.bounds.y + box.bounds.height;
  });
  // A menu opened inside the selection keeps it. Anywhere else a plain click is made first, press
  // and release, so that the menu is for what lies under the pointer.
  if (!inSelection) {
    stage_->press(point, size(), false);
    stage_->release();
  }
  // With no selected box there is nothing to arrange: the event is taken and no menu opens.
  if (!stage_->selectedBox()) return event->accept();
  ui::MenuItems items;
  for (const ShowArrange arrange : ShowArranges::all) {
    // Indexed by the value of `ShowArrange`, so these must stand in the enum's order.
    static constexpr const char* names[] = {"forward", "backward", "front", "back"};
    items.push_back({.title = ShowArranges::title(arrange),
                     .run = [stage = stage_, arrange] {
                       if (stage) stage->arrange(arrange);
                     },
                     .id = QString("show-stage-arrange-") + names[int(arrange)],
                     .isEnabled = stage_->canArrange(arrange)});
  }
  ui::openContextMenu(this, event->pos(), items);
  event->accept();
}

// The rows that have a frame on the stage. `partCount` and `part` both go through this list, so
// that an index means the same row in each.
std::vector<ShowStageListRow> ShowStageOverlay::placedRows() const {
  std::vector<ShowStageListRow> rows;
  if (!isEditable()) return rows;
  for (const ShowStageListRow& row : stage_->panel().rows) {
    if (row.frame) rows.push_back(row);
  }
  return rows;
}

int ShowStageOverlay::partCount() const { return int(placedRows().size()); }

ui::PaintedPart ShowStageOverlay::part(int index) const {
  const std::vector<ShowStageListRow> rows = placedRows();
  // `at` throws for an index past the end, so callers must stay below `partCount`.
  const ShowStageListRow& row = rows.at(std::size_t(index));
  const auto& selection = stage_->selection();
  const bool selected = std::ranges::any_of(selection, [&row](const ShowStageBox& box) { return box.element == row.element; });
  // The press keeps the element's number and not the row, which refers into a list that is gone
  // once this returns.
  return {.id = QString("show-stage-box-%1").arg(row.element),
          .label = row.accessibilityName(),
          .rect = toView(*row.frame, size()).toRect(),
          .press = [stage = stage_, element = row.element] {
            if (stage) stage->selectElement(element);
          },
          .isSelected = selected};
}

}  // namespace qlm
