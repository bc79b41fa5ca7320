/*
 * Keeps one number, the scroll bar's value, as the state of a scroller: the wheel, glides and
 * reveals write to it, and its change signal publishes the position and calls `scrolled()`, where
 * the area moves its content. Lengths travel the other way: a layout request, a resize or a show
 * makes the area size its content and pass the length to `setContentLength`, which sets how far
 * the bar can go. Since targets are clamped to that range, a reveal has to come after the layout,
 * which `revealLater` sees to.
 */
#include "app/kit/layout/scroll.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/kit/layout/stacks.h"
#include "app/kit/popups/popover.h"
#include "platform/main_queue.h"

namespace qlm::ui {
namespace {

constexpr int wheelNotch = 120;
constexpr int pixelsPerNotch = 66;

class SoftEdges final : public QWidget {
 public:
  SoftEdges(Scroller* scroller, const QColor& ground) : QWidget(scroller), ground_(ground) {
    // It covers the whole scroller, and would otherwise take the clicks and wheel turns meant for
    // the content.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    handleResizes(scroller, [this](QSize size) { resize(size); });
  }

 private:
  void paintEvent(QPaintEvent*) override {
    constexpr int depth = 12;
    QPainter painter(this);
    // The same colour at no opacity, so that the fade does not pass through another tint.
    const auto clear = withAlpha(ground_, 0);
    drawSurface(painter, Slices{rect()}.takeTop(depth), {.gradient = Gradient{ground_, clear}});
    drawSurface(painter, Slices{rect()}.takeBottom(depth), {.gradient = Gradient{clear, ground_}});
  }

  QColor ground_;
};

}  // namespace

Scroller::Scroller(Qt::Orientation orientation)
    : orientation_(orientation),
      bar_(new QScrollBar(orientation, this)),
      glide_(0, [this](double position) { bar_->setValue(qRound(position)); }) {
  // The flag is already false; this is for the size policy that goes with it.
  setFitsContent(false);
  // Until a content length is known, every target clamps to 0.
  bar_->setRange(0, 0);
  bar_->setCursor(Qt::ArrowCursor);
  bar_->hide();
  connect(bar_, &QScrollBar::valueChanged, this, [this](int position) {
    position_ = position;
    scrolled();
  });
}

int Scroller::maximumPosition() const { return bar_->maximum(); }

void Scroller::scrollTo(int position, bool animated) {
  const int target = std::clamp(position, 0, bar_->maximum());
  // The glide sets out from where the bar stands, as dragging the bar moves it without the glide.
  glide_.jump(animated ? bar_->value() : target);
  if (animated) {
    glide_.to(target, MotionToken::move, MotionEffect::move);
  } else {
    bar_->setValue(target);
  }
}

void Scroller::reveal(const QRect& rect, bool animated) {
  const int start = isVertical() ? rect.y() : rect.x();
  const int overhang = isVertical() ? start + rect.height() - height() : start + rect.width() - width();
  // It already fills the view from edge to edge, so moving would only trade one hidden part for
  // another.
  if (start < 0 && overhang > 0) return;
  // In a view 100 high, a rectangle at 90 that is 30 high hangs over by 20, so the scroll is 20.
  // One at 20 that is 200 high hangs over by 120, but moves only 20, which keeps its start in
  // view.
  if (start < 0 || overhang > 0)
    scrollTo(bar_->value() + (start < 0 ? start : std::min(start, overhang)), animated);
}

// Remembers the wish apart from the outcome, since a bar with nowhere to go stays hidden until the
// content outgrows the view.
void Scroller::setShowsBar(bool shows) {
  showsBar_ = shows;
  bar_->setVisible(shows && bar_->maximum() > 0);
}

void Scroller::setFitsContent(bool fits) {
  fitsContent_ = fits;
  const auto along = fits ? QSizePolicy::Preferred : QSizePolicy::Expanding;
  setSizePolicy(isVertical() ? QSizePolicy(along, along) : QSizePolicy(along, QSizePolicy::Preferred));
}

int Scroller::minimumHeightFor(int) const { return 0; }

void Scroller::setContentLength(int length) {
  const int page = isVertical() ? height() : width();
  const int extent = bar_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  bar_->setGeometry(isVertical() ? Slices{rect()}.takeRight(extent) : Slices{rect()}.takeBottom(extent));
  bar_->setPageStep(page);
  bar_->setSingleStep(pixelsPerNotch / 3);
  // Content 900 long in a page of 300 scrolls from 0 to 600. If the range shrinks below the
  // current value, Qt lowers the value, and the change signal moves the content along.
  bar_->setRange(0, std::max(0, length - page));
  setShowsBar(showsBar_);
  bar_->raise();
}

void Scroller::wheelEvent(QWheelEvent* event) {
  const auto delta = event->angleDelta() * pixelsPerNotch / wheelNotch;
  // A sideways scroller also follows a plain vertical wheel, when there is no sideways movement.
  const int along = isVertical() || delta.x() == 0 ? delta.y() : delta.x();
  const int before = bar_->value();
  scrollTo(before - along);
  // At the end of the range nothing moves, and the ignored event goes on to a scroller further
  // out. This works because the scroll above is not animated, so the value has already changed.
  event->setAccepted(bar_->value() != before);
}

ScrollArea::ScrollArea(Qt::Orientation orientation, QWidget* content)
    : Scroller(orientation), content_(box(content)) {
  content_->setParent(this);
  // The bar was made first, in the base class, so the content would otherwise lie over it.
  content_->lower();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focused) {
    // Only for the keyboard: content that shifted on a click would slip away from under the
    // pointer.
    const bool byKeyboard = MotionInput::shared().trigger() == MotionTrigger::keyboard;
    if (byKeyboard && content_->isAncestorOf(focused))
      reveal({focused->mapTo(this, QPoint()), focused->size()});
  });
}

void ScrollArea::revealLater(const QString& identifier, bool animated) {
  postToMain(this, [=, this] {
    // Delivers the waiting layout requests now, so that the positions read below are the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (auto* target : content_->findChildren<QWidget*>(identifier)) {
      if (target->isVisible()) return reveal({target->mapTo(this, QPoint()), target->size()}, animated);
    }
  });
}

QSize ScrollArea::sizeHint() const { return content_->sizeHint().grownBy(contentsMargins()); }

// A vertical area can be squeezed to nothing, as it scrolls. A sideways one cannot scroll its
// height away, so it keeps it.
QSize ScrollArea::minimumSizeHint() const {
  return isVertical() ? QSize(0, 0) : QSize(0, sizeHint().height());
}

bool ScrollArea::hasHeightForWidth() const { return isVertical() && content_->hasHeightForWidth(); }

int ScrollArea::heightForWidth(int width) const {
  const auto padding = contentsMargins();
  return content_->heightForWidth(width - padding.left() - padding.right()) + padding.top() +
         padding.bottom();
}

int ScrollArea::minimumHeightFor(int) const { return minimumSizeHint().height(); }

void ScrollArea::layOut() {
  auto outer = size();
  if (isVertical()) {
    // The content is never shorter than the view: in a view 300 high, content that needs 120 is
    // stretched to 300, and content that needs 900 gets 900.
    outer.setHeight(std::max(height(), hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height()));
  } else {
    outer.setWidth(std::max(width(), sizeHint().width()));
  }
  content_->resize(outer.shrunkBy(contentsMargins()));
  setContentLength(isVertical() ? outer.height() : outer.width());
  // The signal comes only when the value changes, so a first layout or new margins need this call
  // to place the content.
  scrolled();
}

void ScrollArea::scrolled() {
  const Untracked untracked;
  const auto origin =
      contentsRect().topLeft() - (isVertical() ? QPoint(0, position()()) : QPoint(position()(), 0));
  if (origin == content_->pos()) return;
  content_->move(origin);
  // What was under a still pointer has moved away, and Qt does not say so.
  for (auto* widget : content_->findChildren<QWidget*>()) {
    if (auto* element = widget->underMouse() ? dynamic_cast<Element*>(widget) : nullptr)
      element->clearHover();
  }
}

bool ScrollArea::event(QEvent* event) {
  const auto type = event->type();
  // The parent hears of it only in these cases. Otherwise the area expands whatever it holds, and
  // new content alters just its scroll range.
  if (type == QEvent::LayoutRequest &&
      (fitsContent() || !isVertical() || enclosing<ScrollArea>(parentWidget()) ||
       enclosing<Popover>(parentWidget()))) {
    updateGeometry();
  }
  if (type == QEvent::LayoutRequest || type == QEvent::Resize || type == QEvent::Show) layOut();
  return Scroller::event(event);
}

ScrollView ScrollView::fitsContent() const {
  get()->setFitsContent(true);
  return *this;
}

ScrollView ScrollView::hidesBar() const {
  get()->setShowsBar(false);
  return *this;
}

ScrollView ScrollView::softEdges(QColor ground) const {
  new SoftEdges(get(), ground);
  return *this;
}

ScrollView ScrollView::reveals(Value<QString> identifier, bool animated) const {
  ui::bind(get(), std::move(identifier), [area = get(), animated, last = QString()](QString target) mutable {
    // Remembers the empty identifier too, so going from one name to none and back scrolls again,
    // while a repeated name does not.
    if (std::exchange(last, target) != target && !target.isEmpty()) area->revealLater(target, animated);
  });
  return *this;
}

ScrollView scrollView(QWidget* content) { return new ScrollArea(Qt::Vertical, content); }

ScrollView scrollRow(QWidget* content) { return new ScrollArea(Qt::Horizontal, content); }

void revealInScrollers(QWidget* widget, const QRect& rect) {
  for (auto* scroller = enclosing<Scroller>(widget->parentWidget()); scroller;
       scroller = enclosing<Scroller>(scroller->parentWidget())) {
    // Goes from the inside out, and maps anew for each scroller, because the one before may just
    // have moved the widget.
    scroller->reveal(rect.translated(widget->mapTo(scroller, QPoint())));
  }
}

}  // namespace qlm::ui
