/*
 * Lays an outline and a caption bubble over a window and keeps both in step with one element until
 * something ends them. A call to show resolves the token through the walker, computes a placement,
 * puts an overlay on the window and turns on the watch: an application event filter and a timer.
 * From then on check moves or drops the overlay, and eventFilter ends it on a press or Escape.
 * Apart from destruction, a highlight ends through dismiss, which clears the shown_ state that
 * check and eventFilter test first.
 */
#include "app/assistant/bridge/highlighter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/kit/motion/motion.h"
#include "app/kit/theme/font.h"
#include "app/kit/theme/paint.h"

namespace qlm::assistant {
namespace {

constexpr int captionWidth = 260;
constexpr int riseDistance = 4;
const ui::Font captionFont{12, ui::Weight::medium};

}  // namespace

// Covers the whole window and takes no pointer events; it paints the outline and the bubble.
class HighlightOverlay final : public QWidget {
 public:
  HighlightOverlay(QWidget* window, QString caption) : QWidget(window), caption_(std::move(caption)) {
    setObjectName(highlightOverlayId);
    // Presses fall through to the widgets below, so the close mark gets none here; UiHighlighter
    // looks for them in its application event filter.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
  }

  void lay(const UiHighlightPlacement& placement) {
    placement_ = placement;
    if (geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
    raise();
    update();
  }

  void enter() {
    // The start values are set before show, so that the finished bubble doesn't flash up ahead of
    // its own entrance.
    sight_.jump(0);
    rise_.jump(riseDistance);
    show();
    raise();
    sight_.to(1, MotionToken::fade, MotionEffect::fade);
    rise_.to(0, MotionToken::move, MotionEffect::move);
  }

  [[nodiscard]] const UiHighlightPlacement& placement() const { return placement_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(sight_(), 0.0, 1.0));
    QPainterPath outline;
    // The line is centred 4 points outside the element and 2 wide, so it covers 3 to 5 points out:
    // the outset and stroke that place allows for.
    outline.addRoundedRect(QRectF(placement_.outline).adjusted(-4, -4, 4, 4), 4, 4);
    painter.setPen(QPen(ui::tokens::accentBlue, UiHighlightPlacement::stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    // A bubble under the element starts 4 points low and moves up; one above it starts 4 points
    // high and comes down, so both close in on the element.
    const QRectF bubble = QRectF(placement_.caption).translated(0, placement_.below ? rise_() : -rise_());
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::tokens::accentBlue);
    painter.drawRoundedRect(bubble, 6, 6);
    const int pad = UiHighlightPlacement::padding;
    // Leaves 8 points on the left and 30 on the right, for the 14-point mark with padding on both
    // sides. captionSize adds the same 38, so the text wraps here as it was measured.
    const QRectF words = bubble.adjusted(pad, pad, -(2 * pad + UiHighlightPlacement::closeSide), -pad);
    painter.setPen(Qt::white);
    painter.setFont(ui::toQFont(captionFont));
    painter.drawText(words, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption_);
    const auto close = QRectF(placement_.close).translated(bubble.topLeft() - QPointF(placement_.caption.topLeft()));
    ui::drawIcon(painter, close.toRect(), "close", Qt::white, 10);
  }

 private:
  QString caption_;
  UiHighlightPlacement placement_;
  ui::Animated sight_{0, [this](double) { update(); }};
  ui::Animated rise_{0, [this](double) { update(); }};
};

// Exists just while a highlight is up. The pointers are guarded because a destroyed window takes
// its child overlay with it; the element is kept as a token and looked up again at each check.
struct UiHighlighter::Shown {
  QPointer<QWidget> window;
  std::uint64_t token = 0;
  QPointer<HighlightOverlay> overlay;
  QString caption;
  std::optional<Clock::time_point> deadline;
};

// Measures in the font that paintEvent uses, in a box of practically endless height. A text 100
// wide and 16 high needs 100 + 38 = 138 by 16 + 16 = 32.
QSize UiHighlightPlacement::captionSize(const QString& caption) {
  const QFontMetrics metrics(ui::toQFont(captionFont));
  const auto fits = metrics.boundingRect(QRect(0, 0, captionWidth, 1 << 20), Qt::TextWordWrap, caption);
  return {std::min(captionWidth, fits.width()) + 2 * padding + padding + closeSide,
          std::max(closeSide, fits.height()) + 2 * padding};
}

UiHighlightPlacement UiHighlightPlacement::place(const QRect& element, QSize caption, QSize window) {
  constexpr int clearance = gap + outset + stroke;
  UiHighlightPlacement placement{.outline = element};
  // With a clearance of 11, an element at y 100 and 20 high puts the caption at 131. If the
  // caption is 40 high and the window 160, that ends at 171, so it goes above, at 100 - 11 - 40 =
  // 49. With no room on either side it stays below, and the clamp pushes it up over the element.
  int top = element.y() + element.height() + clearance;
  if (top + caption.height() > window.height()) {
    const int above = element.y() - clearance - caption.height();
    if (above >= 0) {
      top = above;
      placement.below = false;
    }
  }
  // The inner max keeps the upper bound from falling under 0 when the caption is larger than the
  // window, which std::clamp doesn't allow.
  const int x = std::clamp(element.x(), 0, std::max(0, window.width() - caption.width()));
  const int y = std::clamp(top, 0, std::max(0, window.height() - caption.height()));
  placement.caption = QRect(QPoint(x, y), caption);
  // QRect::right() is one less than the true edge, hence the + 1: a caption 100 wide from x 10
  // ends at 110, so the mark spans 88 to 102.
  placement.close = QRect(placement.caption.right() + 1 - padding - closeSide,
                          placement.caption.center().y() - closeSide / 2, closeSide, closeSide);
  return placement;
}

UiHighlighter::UiHighlighter(UiTreeWalker& walker) : walker_(walker) {
  timer_.setInterval(checkInterval);
  connect(&timer_, &QTimer::timeout, this, [this] { check(Clock::now()); });
}

// Deletes the overlay at once instead of waiting for the event loop. The pointer is already null
// if the window went first.
UiHighlighter::~UiHighlighter() {
  watch(false);
  if (shown_ && shown_->overlay) delete shown_->overlay.data();
}

std::optional<QRect> UiHighlighter::frameOf(QAccessibleInterface* element, QWidget* window) const {
  if (!element || !window || !element->isValid() || element->state().invisible) return std::nullopt;
  auto* host = UiTreeWalker::hostOf(element);
  if (!host || host->window() != window) return std::nullopt;
  const auto global = element->rect();
  if (global.width() <= 0 || global.height() <= 0) return std::nullopt;
  return QRect(window->mapFromGlobal(global.topLeft()), global.size());
}

std::optional<UiRefusal> UiHighlighter::show(const pb::UiHighlightQuery& query, Clock::time_point now) {
  auto* window = walker_.windowFor(query.token());
  auto* element = walker_.elementFor(query.token());
  if (!window || !element) return refusal(pb::UI_FAILURE_REASON_ELEMENT_GONE, UiActor::gone);
  if (!walker_.isOpen(window))
    return refusal(pb::UI_FAILURE_REASON_WINDOW_GONE, "That window is no longer open. Take a new snapshot.");
  if (window->isMinimized()) return refusal(pb::UI_FAILURE_REASON_MINIMISED, "That window is minimised.");
  const auto frame = frameOf(element, window);
  if (!frame) return refusal(pb::UI_FAILURE_REASON_ELEMENT_GONE, UiActor::gone);

  // Comes after the last refusal, so that a failed call leaves the old highlight alone. It also
  // records a reason, which is reset below once the new highlight is up.
  dismiss(Dismissal::replaced);
  const auto caption = QString::fromStdString(query.caption());
  auto* overlay = new HighlightOverlay(window, caption);
  overlay->lay(UiHighlightPlacement::place(*frame, UiHighlightPlacement::captionSize(caption), window->size()));
  shown_ = std::make_unique<Shown>(Shown{.window = window, .token = query.token(), .overlay = overlay,
                                         .caption = caption});
  if (query.seconds() != 0) shown_->deadline = now + std::chrono::seconds(query.seconds());
  lastDismissal_.reset();
  overlay->enter();
  watch(true);
  return std::nullopt;
}

void UiHighlighter::dismiss(Dismissal why) {
  if (!shown_) return;
  if (shown_->overlay) {
    shown_->overlay->hide();
    // The overlay is hidden now but deleted later, as a dismissal can come in the middle of event
    // delivery.
    shown_->overlay->deleteLater();
  }
  shown_.reset();
  lastDismissal_ = why;
  watch(false);
}

void UiHighlighter::check(Clock::time_point now) {
  if (!shown_) return;
  // Time is tested before the window and element, so a highlight that is both overdue and orphaned
  // counts as expired.
  if (shown_->deadline && now >= *shown_->deadline) return dismiss(Dismissal::expired);
  auto* window = shown_->window.data();
  if (!window || !walker_.isOpen(window) || window->isMinimized() || !shown_->overlay) return dismiss(Dismissal::gone);
  const auto frame = frameOf(walker_.elementFor(shown_->token), window);
  if (!frame) return dismiss(Dismissal::gone);
  const auto& placed = shown_->overlay->placement();
  if (*frame != placed.outline || shown_->overlay->geometry() != window->rect()) {
    // The caption's text doesn't change, so its measured size is used again.
    shown_->overlay->lay(UiHighlightPlacement::place(*frame, placed.caption.size(), window->size()));
  } else {
    shown_->overlay->raise();
  }
}

QWidget* UiHighlighter::window() const { return shown_ ? shown_->window.data() : nullptr; }

QWidget* UiHighlighter::overlay() const { return shown_ ? shown_->overlay.data() : nullptr; }

std::optional<UiHighlightPlacement> UiHighlighter::placement() const {
  if (!shown_ || !shown_->overlay) return std::nullopt;
  return shown_->overlay->placement();
}

void UiHighlighter::watch(bool watching) {
  // Filter and timer go on and off together, and a repeated call changes nothing.
  if (watching == isWatching_) return;
  isWatching_ = watching;
  if (watching) {
    qApp->installEventFilter(this);
    timer_.start();
  } else {
    qApp->removeEventFilter(this);
    timer_.stop();
  }
}

bool UiHighlighter::eventFilter(QObject* receiver, QEvent* event) {
  if (!shown_) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Escape still reaches the window; only the first delivery of the press counts.
    if (receiver->isWidgetType()) dismiss(Dismissal::escape);
    return false;
  }
  if (event->type() != QEvent::MouseButtonPress || !receiver->isWidgetType()) return false;
  const auto& press = *static_cast<QMouseEvent*>(event);
  auto* window = shown_->window.data();
  if (press.button() != Qt::LeftButton || !window || static_cast<QWidget*>(receiver)->window() != window) return false;
  const auto point = window->mapFromGlobal(press.globalPosition().toPoint());
  // A copy, since dismiss discards the state it is read from. Without an overlay its rectangles
  // are empty and contain no point.
  const auto placed = shown_->overlay ? shown_->overlay->placement() : UiHighlightPlacement{};
  if (placed.close.contains(point)) {
    dismiss(Dismissal::closeButton);
    // Swallows the press, so that the widget under the close mark doesn't react to it. A press on
    // the element is passed on and does its usual work.
    return true;
  }
  if (placed.outline.contains(point)) dismiss(Dismissal::clickOnElement);
  return false;
}

}  // namespace qlm::assistant
