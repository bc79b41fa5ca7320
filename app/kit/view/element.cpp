#include "app/kit/view/element.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLayout>
#include <QPainterPath>
#include <QToolTip>

#include "app/kit/layout/stack_layout.h"
#include "app/kit/view/keyboard.h"
#include "platform/strings.h"

namespace qlm::ui {
namespace {

constexpr auto dyingProperty = "qlmIsDying";

const Element* elementAround(const QWidget* widget) { return enclosing<Element>(widget->parentWidget()); }

// A plain stack, through which whatever lies beneath it shows.
bool isSeeThrough(const QWidget* widget) {
  const auto* element = dynamic_cast<const Element*>(widget);
  return element && element->layout() && !element->isWindow() && element->parentWidget()->layout() &&
         !element->looks.normal.fill.isValid();
}

// Qt shows a plain tooltip on one line however long it is, and takes markup in it literally.
QString wrappedHelp(const QString& help) {
  constexpr int widest = 340;
  const auto escaped = help.toHtmlEscaped().replace('\n', "<br>");
  if (textWidth(help, {12}) <= widest) return "<p style='white-space:pre'>" + escaped + "</p>";
  return qformat("<table width={}><tr><td>{}</td></tr></table>", widest, escaped);
}

class EventHandler final : public QObject {
 public:
  EventHandler(QWidget* widget, std::function<bool(QEvent&)> handler)
      : QObject(widget), handler_(std::move(handler)) {
    widget->installEventFilter(this);
  }

 private:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // A widget that is being destroyed still gets events, after its own class has gone.
    if (receiver->property(dyingProperty).isValid()) return false;
    return handler_(*event);
  }

  std::function<bool(QEvent&)> handler_;
};

}  // namespace

void Look::cover(const Look& over) {
  if (over.fill.isValid()) fill = over.fill;
  if (over.border.isValid()) border = over.border;
  if (over.ink.isValid()) ink = over.ink;
}

// The border of an element whose contents reach its edge, drawn over them.
class Element::Rim final : public QWidget {
 public:
  explicit Rim(Element& owner) : QWidget(&owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 private:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(owner_.effectiveOpacity());
    drawSurface(painter, rect(), owner_.borderOnly());
  }

  Element& owner_;
};

// A widget beneath the element, since a widget cannot paint outside itself.
class Element::Shadow final : public QWidget {
 public:
  Shadow(Element& owner, int blur, const QColor& colour, int drop, bool isSolid)
      : owner_(owner), blur_(blur), drop_(drop), colour_(colour), isSolid_(isSolid) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void follow() {
    // Rises to the first ancestor with room for it.
    const Insets reach(blur_, blur_, blur_, blur_ + drop_);
    QWidget* above = &owner_;
    const auto frame = [&] {
      return QRect(owner_.mapTo(above->parentWidget(), QPoint()), owner_.size()) + reach;
    };
    if (!above->parentWidget()) return;
    while (!above->parentWidget()->rect().contains(frame()) && isSeeThrough(above->parentWidget()))
      above = above->parentWidget();
    if (parentWidget() != above->parentWidget()) setParent(above->parentWidget());
    setGeometry(frame());
    stackUnder(above);
    setVisible(owner_.isVisibleTo(parentWidget()));
  }

 private:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(owner_.effectiveOpacity());
    if (isSolid_)
      return drawSurface(
          painter, rect(),
          {.border = colour_, .radius = owner_.shape.radius + blur_, .borderWidth = qreal(blur_)});
    const auto core = rect() - Insets(blur_, blur_ + drop_, blur_, blur_);
    if (drop_ > 0) drawSurface(painter, core, {.fill = colour_, .radius = owner_.shape.radius});
    drawShadow(painter, core, owner_.shape.radius, blur_, colour_);
  }

  Element& owner_;
  int blur_, drop_;
  QColor colour_;
  bool isSolid_;
};

Element::Element()
    : entrance_(1, [this](double) {
        if (entranceTravel_ != 0 && parentWidget() && parentWidget()->layout())
          parentWidget()->layout()->update();
        if (shadow_) shadow_->update();
        update();
      }) {}

Element::~Element() {
  // Focus and hide events follow while the children are destroyed; no handler may see them.
  isDying_ = true;
  setProperty(dyingProperty, true);
  if (isWindow() || !parentWidget()->property(dyingProperty).isValid()) {
    for (auto* child : findChildren<QWidget*>()) {
      child->setProperty(dyingProperty, true);
      if (auto* element = dynamic_cast<Element*>(child)) element->isDying_ = true;
    }
  }
  delete shadow_;
  delete rim_;
}

void Element::refreshLook() {
  if (looks.hovered != Look{}) setAttribute(Qt::WA_Hover);
  const Untracked untracked;
  auto look = looks.normal;
  if (hovered_() && isEnabled()) look.cover(looks.hovered);
  if (isPressed_) look.cover(looks.pressed);
  if (isSelected_) look.cover(looks.selected);
  if (look != targetLook_) {
    previousLook_ = shownLook();
    targetLook_ = look;
    lookProgress_.jump(isVisible() && !isPressed_ ? 0 : 1);
    lookProgress_.to(1, MotionToken::hover);
  }
  update();
}

Look Element::shownLook() const {
  const Untracked untracked;
  const auto progress = lookProgress_();
  const bool inkBlends = previousLook_.ink.isValid() && targetLook_.ink.isValid();
  return {blend(previousLook_.fill, targetLook_.fill, progress),
          blend(previousLook_.border, targetLook_.border, progress),
          inkBlends ? blend(previousLook_.ink, targetLook_.ink, progress) : targetLook_.ink};
}

Surface Element::borderOnly() const {
  return {.border = shownLook().border,
          .radius = shape.radius,
          .borderWidth = shape.borderWidth,
          .dashed = shape.dashed};
}

void Element::setOpacity(qreal opacity) {
  if (opacity == opacity_) return;
  if ((opacity <= 0) != (opacity_ <= 0)) setAttribute(Qt::WA_TransparentForMouseEvents, opacity <= 0);
  opacity_ = opacity;
  if (shadow_) shadow_->update();
  update();
}

void Element::clipContents() {
  if (!rim_) rim_ = new Rim(*this);
  syncCompanions();
}

void Element::setShadow(int blur, const QColor& colour, int drop) {
  delete shadow_;
  if (blur > 0) shadow_ = new Shadow(*this, blur, colour, drop, false);
  syncCompanions();
}

void Element::setHalo(int width, const QColor& colour) {
  delete shadow_;
  if (width > 0) shadow_ = new Shadow(*this, width, colour, 0, true);
  syncCompanions();
}

void Element::syncCompanions() {
  if (shadow_) static_cast<Shadow*>(shadow_.data())->follow();
  if (!rim_) return;
  rim_->setGeometry(rect());
  rim_->raise();
  // The mask has hard edges, so it lies a little outside the smooth ones that are painted.
  setMask(roundedPath(rect(), shape.radius - 1).toFillPolygon().toPolygon());
}

void Element::setEntrance(MotionToken token, MotionTransition transition) {
  pendingEntrance_ = {token, transition};
}

void Element::beginEntrance() {
  const auto entrance = std::exchange(pendingEntrance_, std::nullopt);
  if (!entrance) return;
  entranceTravel_ = travelOf(entrance->second);
  entrance_.jump(0);
  entrance_.to(1, entrance->first);
}

QPoint Element::layoutOffset() const {
  const Untracked untracked;
  return placement.offset + QPoint(0, qRound(entranceTravel_ * (1 - entrance_())));
}

QColor Element::ink() const {
  for (const auto* element = this; element; element = elementAround(element)) {
    if (element->targetLook_.ink.isValid()) return element->shownLook().ink;
  }
  return tokens::textSecondary;
}

qreal Element::effectiveOpacity() const {
  const Untracked untracked;
  qreal opacity = 1;
  qreal dimming = 1;  // A disabled control inside a disabled control is dimmed once.
  for (const auto* element = this; element; element = elementAround(element)) {
    opacity *= element->opacity_ * element->entrance_();
    if (!element->isEnabled()) dimming = std::min(dimming, element->disabledOpacity);
  }
  return opacity * dimming;
}

void Element::setShown(bool shown) {
  if (shown && !parentWidget()) {
    // Showing it now would make a window of it; it appears with the stack that adopts it.
    setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    return;
  }
  if (!shown) yieldKeyboard(this);
  setVisible(shown);
}

void Element::setExpanding(Qt::Orientation orientation, int weight) {
  auto policy = sizePolicy();
  const auto kind = weight > 0 ? QSizePolicy::Expanding : QSizePolicy::Maximum;
  if (orientation == Qt::Horizontal) {
    policy.setHorizontalPolicy(kind);
    policy.setHorizontalStretch(weight);
  } else {
    policy.setVerticalPolicy(kind);
    policy.setVerticalStretch(weight);
  }
  setSizePolicy(policy);
}

bool Element::hasHeightForWidth() const { return placement.aspect > 0 || QWidget::hasHeightForWidth(); }

int Element::minimumHeightFor(int width) const {
  if (const auto* stack = dynamic_cast<const StackLayout*>(layout())) {
    const auto padding = contentsMargins();
    return stack->minimumHeightForWidth(width - padding.left() - padding.right()) + padding.top() +
           padding.bottom();
  }
  if (hasHeightForWidth()) return heightForWidth(width);
  return sizePolicy().expandingDirections() & Qt::Vertical ? minimumSizeHint().height() : sizeHint().height();
}

int Element::firstBaseline(int height) const {
  constexpr int belowMiddle = 4;  // Centres what is not text on the letters beside it.
  const auto* stack = dynamic_cast<const StackLayout*>(layout());
  const auto inner = stack ? stack->firstBaseline() : std::nullopt;
  return inner ? contentsMargins().top() + *inner : height / 2 + belowMiddle;
}

const Published<bool>& Element::hovered() {
  setAttribute(Qt::WA_Hover);
  return hovered_;
}

void Element::setHovered(bool hovered) {
  if (hovered_.set(hovered)) refreshLook();
}

void Element::clearHover() { setHovered(false); }

void Element::setSelected(bool selected) {
  if (std::exchange(isSelected_, selected) != selected) refreshLook();
}

void Element::setPressed(bool pressed) {
  if (std::exchange(isPressed_, pressed) != pressed) refreshLook();
}

std::optional<double> Element::number() const {
  if (role != QAccessible::Slider && role != QAccessible::SpinBox && role != QAccessible::ProgressBar) return {};
  bool isNumber = false;
  const double value = accessibleValue.toDouble(&isNumber);
  return isNumber ? std::optional(value) : std::nullopt;
}

bool Element::proposeNumber(double) { return false; }

QString Element::spokenText() const {
  QStringList texts;
  for (const auto* child : children()) {
    const auto* element = dynamic_cast<const Element*>(child);
    if (element && !element->isHidden() && !element->isDecoration) texts << element->spokenText();
  }
  return joinNonEmpty(texts, ", ");
}

PaintedPart Element::part(int) const { return {}; }

std::vector<PaintedPart> Element::subparts(int) const { return {}; }

void Element::revealPart(int) {}

void Element::paintContent(QPainter&) { drawsNoContent_ = true; }

QString Element::helpAt(QPoint point) const {
  for (int index = 0; index < partCount(); ++index) {
    const auto found = part(index);
    if (found.rect.contains(point) && !found.help.isEmpty()) return found.help;
  }
  return toolTip();
}

bool Element::showHelp(const QHelpEvent& event) {
  // Qt asks the widget that the pointer last moved over, even after it was hidden or taken away to be
  // deleted, as the rows of a list are when the list changes: its help would stand over whatever
  // shows there now, read from an element whose bindings have stopped. The question ends here.
  if (!isVisible()) {
    QToolTip::hideText();
    return true;
  }
  const auto help = helpAt(event.pos());
  if (!help.isEmpty()) QToolTip::showText(event.globalPos(), wrappedHelp(help), this);
  return !help.isEmpty();
}

bool Element::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
      setHovered(rect().contains(static_cast<QHoverEvent*>(event)->position().toPoint()));
      break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
    case QEvent::Hide: setHovered(false); break;
    case QEvent::EnabledChange: refreshLook(); break;
    case QEvent::Show: beginEntrance(); break;
    case QEvent::FocusIn: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      showsFocusRing_ =
          (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && focusPolicy() & Qt::TabFocus;
      break;
    }
    case QEvent::ToolTip: event->setAccepted(showHelp(*static_cast<QHelpEvent*>(event))); return true;
    default: break;
  }
  const bool handled = QWidget::event(event);
  constexpr std::array reshaping{QEvent::Move,         QEvent::Resize,       QEvent::Show,
                                 QEvent::Hide,         QEvent::HideToParent, QEvent::ParentChange,
                                 QEvent::ZOrderChange, QEvent::LayoutRequest};
  // A deferred delete has destroyed this element by now, so the event's kind is asked first and
  // nothing of the element is read after any other.
  if (std::ranges::find(reshaping, event->type()) != reshaping.end() && !isDying_) syncCompanions();
  return handled;
}

void Element::paintSurface(QPainter& painter, const QRegion& within) const {
  const bool isInside = liesInsideEdges(within);
  drawSurface(painter, rect(),
              {.fill = shownLook().fill, .radius = isInside ? 0 : shape.radius, .gradient = shape.gradient});
  if (!rim_ && !isInside) drawSurface(painter, rect(), borderOnly());
}

// Away from the rounded corners and the border the surface is its fill alone, covering each pixel
// wholly, so a repaint there can fill a plain rectangle rather than rasterise the rounded outline,
// and leave out the border, which it would not reach.
bool Element::liesInsideEdges(const QRegion& area) const {
  if (area.isEmpty()) return false;
  const QColor border = shownLook().border;
  const bool hasBorder = !rim_ && border.isValid() && border.alpha() > 0 && shape.borderWidth > 0;
  const int edge = hasBorder ? int(std::ceil(shape.borderWidth)) + 1 : 0;
  const int corner = std::max(int(std::ceil(shape.radius)), edge);
  const QRect whole = rect();
  const QRect across = whole.adjusted(corner, edge, -corner, -edge);
  const QRect down = whole.adjusted(edge, corner, -edge, -corner);
  // Most repaints are one rectangle, which lies inside the cross only if it lies inside one arm of it.
  const QRect bounds = area.boundingRect();
  if ((across.isValid() && across.contains(bounds)) || (down.isValid() && down.contains(bounds))) return true;
  if (area.rectCount() == 1) return false;
  return area.subtracted(QRegion(across) + QRegion(down)).isEmpty();
}

bool Element::coversSolidly(const QRect& area) const {
  const QColor fill = shownLook().fill;
  if (shape.gradient || !fill.isValid() || fill.alpha() < 255 || effectiveOpacity() < 1) return false;
  if (!rect().contains(area)) return false;
  // The rounded corners leave what lies beneath showing.
  const int corner = int(std::ceil(shape.radius));
  if (corner <= 0) return true;
  const QSize square(corner, corner);
  return std::ranges::none_of(
      std::array{QRect(rect().topLeft(), square), QRect(QPoint(rect().right() - corner + 1, 0), square),
                 QRect(QPoint(0, rect().bottom() - corner + 1), square),
                 QRect(rect().bottomRight() - QPoint(corner - 1, corner - 1), square)},
      [&](const QRect& square) { return square.intersects(area); });
}

// Most elements only hold others and show no surface of their own, yet each is painted beneath every
// child that repaints; such a paint changes no pixel, so it is left out before a painter is made.
bool Element::paintsNothing() const {
  if (!drawsNoContent_ || shape.gradient || showsFocusRing()) return false;
  const Look look = shownLook();
  const auto shows = [](const QColor& colour) { return colour.isValid() && colour.alpha() > 0; };
  return !shows(look.fill) && (rim_ || shape.borderWidth <= 0 || !shows(look.border));
}

void Element::paintEvent(QPaintEvent* event) {
  if (paintsNothing()) return;
  const auto opacity = effectiveOpacity();
  if (opacity <= 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity);
  const bool isInside = liesInsideEdges(event->region());
  drawSurface(painter, rect(),
              {.fill = shownLook().fill, .radius = isInside ? 0 : shape.radius, .gradient = shape.gradient});
  painter.save();
  paintReads_.run([&] { paintContent(painter); });
  painter.restore();
  if (!rim_ && !isInside) drawSurface(painter, rect(), borderOnly());
  if (showsFocusRing()) drawFocusRing(painter, rect(), std::max(shape.radius, tokens::radiusTag));
}

void Element::mousePressEvent(QMouseEvent* event) {
  event->setAccepted(takesPresses && event->button() == Qt::LeftButton);
}

void onEvent(QWidget* widget, std::function<bool(QEvent&)> handler) {
  new EventHandler(widget, std::move(handler));
}

void keepAlive(QWidget* widget, std::shared_ptr<void> object) {
  // A widget deletes its children before it drops its connections.
  QObject::connect(widget, &QObject::destroyed, [object = std::move(object)] {});
}

void retire(QWidget* widget) {
  if (!widget) return;
  yieldKeyboard(widget);
  stopWatching(widget);
  widget->hide();
  if (auto* parent = widget->parentWidget(); parent && parent->layout())
    parent->layout()->removeWidget(widget);
  widget->deleteLater();
}

}  // namespace qlm::ui
