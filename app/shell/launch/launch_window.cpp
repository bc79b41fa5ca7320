/*
 * Paints a splash card of fixed size from three pieces of state: the optional artwork, the status
 * text and the value of breath_, whose changes request a new paint. present shows the card and
 * waits briefly until it is exposed, setStatus paints at once, and dismiss fades the card and then
 * hides it. Without artwork the same text stands on a plain surface colour.
 */
#include "app/shell/launch/launch_window.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "app/kit/theme/paint.h"

namespace qlm {
namespace {

using namespace ui;
using namespace std::chrono_literals;

constexpr QSize cardSize{480, 308};
constexpr int inset = 38;
constexpr int textWidthLimit = 300;
constexpr int markTop = 198;
constexpr int markHeight = 26;
constexpr int markGap = 12;
constexpr int titleTop = 196;
constexpr int statusTop = 254;
constexpr auto exposurePatience = 100ms;

// The large mark overflows the card's top right corner.
QPainterPath watermark(const BrandArtwork& artwork) {
  // The view box is 308 * 1.28 = 394.24 high and runs from -67.2 to 327.04, past both the top and
  // the bottom. Its right edge lies at 585.6, which is 105.6 beyond the card.
  const qreal height = cardSize.height() * 1.28;
  return artwork.place({cardSize.width() * 1.22 - artwork.widthAt(height), -cardSize.width() * 0.14}, height);
}

}  // namespace

LaunchWindow::LaunchWindow(std::optional<BrandArtwork> artwork)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
      artwork_(std::move(artwork)),
      breath_(motionLaunchBreath.low, [this](double) { update(); }) {
  setObjectName("launch-window");
  setWindowTitle(status_);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(cardSize);
  // Without a compositor the corners would otherwise be black.
  setMask(roundedPath(rect(), tokens::radiusModal - 2).toFillPolygon().toPolygon());
}

void LaunchWindow::present() {
  setGeometry(aligned(QGuiApplication::primaryScreen()->availableGeometry(), cardSize));
  show();
  breath_.breathe(motionLaunchBreath);
  // The windowing system may expose the window only after show has returned, so events are
  // processed until then. The deadline keeps a window that is never exposed from holding up the
  // launch, and the flags keep input and socket handlers from running in the middle of it.
  for (const QDeadlineTimer patience(exposurePatience);
       !windowHandle()->isExposed() && !patience.hasExpired();) {
    QThread::msleep(1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  }
  // Sets the same text again for the sake of the immediate repaint.
  setStatus(status_);
}

void LaunchWindow::setStatus(const QString& status) {
  status_ = status;
  // Unlike update, repaint paints before it returns and needs no event loop.
  repaint();
}

Seconds LaunchWindow::dismiss() {
  if (std::exchange(isDismissed_, true)) return {};
  const auto curve = fadeWindow(this, std::nullopt, 0, MotionToken::popOut);
  const auto leave = [this] {
    breath_.jump(motionLaunchBreath.low);
    hide();
  };
  // Without a fade curve the card is hidden at once and the answer is zero, so the caller has
  // nothing to wait for.
  if (!curve) {
    leave();
    return {};
  }
  mainScheduler().after(Seconds(curve->duration), this, leave);
  return Seconds(curve->duration);
}

void LaunchWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath card = roundedPath(rect(), tokens::radiusModal);
  painter.fillPath(card, artwork_ ? artwork_->brandColor : tokens::surfaceModal);

  int titleLeft = inset;
  if (artwork_) {
    // The clip cuts the overflowing watermark to the card's rounded outline.
    painter.setClipPath(card);
    painter.fillPath(watermark(*artwork_), white(breath_()));
    painter.fillPath(artwork_->place({inset, markTop}, markHeight), white());
    // A mark twice as wide as it is high takes 52, so the title starts at 38 + 52 + 12 = 102.
    titleLeft += qRound(artwork_->widthAt(markHeight)) + markGap;
  }
  drawText(painter, {titleLeft, titleTop, textWidthLimit, 30}, "Quillmere",
           {.font = {22, Weight::bold}, .ink = tokens::textPrimary});
  drawText(painter, {inset, statusTop, textWidthLimit, 20}, status_,
           {.font = {14, Weight::medium}, .ink = tokens::textTertiary});
}

}  // namespace qlm
