/*
 * Turns a window's geometry and its screen's usable area into one line of text and back.
 * `remember` first restores the window from the stored text, through `parse` and `frame`, and then
 * listens to its events, so that later moves and resizes are written under the same key. The saved
 * corner counts only while a screen with exactly the same usable area is present.
 */
#include "app/kit/window/saved_window_frame.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/kit/view/element.h"
#include "platform/desktop/preferences.h"
#include "platform/scheduler.h"
#include "platform/strings.h"

namespace qlm::ui::SavedWindowFrame {
namespace {

bool restore(QWidget* window, const QString& text) {
  const auto saved = Saved::parse(text);
  if (!saved || saved->window.isEmpty()) return false;
  std::vector<QRect> screens;
  for (const auto* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
  const auto home = QGuiApplication::primaryScreen()->availableGeometry();
  const auto size = saved->window.size().expandedTo(window->minimumSize());
  const auto placed = frame(text, aligned(home, size), screens);
  const bool hasItsScreen = std::ranges::find(screens, saved->screen) != screens.end();
  // Without the saved screen, `placed` is the fallback rectangle, which may be larger than the
  // primary screen. With it, `frame` has clamped already.
  window->setGeometry(hasItsScreen ? placed : clamp(placed, home));
  return true;
}

}  // namespace

std::optional<Saved> Saved::parse(const QString& text) {
  constexpr double farthest = 1e6;
  std::vector<int> numbers;
  for (const auto& piece : text.split(' ')) {
    bool isNumber = false;
    const double number = piece.toDouble(&isNumber);
    // Other pieces are dropped and later numbers move up, so empty text ends with too few. The
    // limit keeps `qRound` within int and turns NaN away too.
    if (isNumber && std::abs(number) < farthest) numbers.push_back(qRound(number));
  }
  if (numbers.size() < 8) return std::nullopt;
  return Saved{{numbers[0], numbers[1], numbers[2], numbers[3]},
               {numbers[4], numbers[5], numbers[6], numbers[7]}};
}

QString Saved::text() const {
  const auto numbers = [](const QRect& rect) {
    return qformat("{} {} {} {}", rect.x(), rect.y(), rect.width(), rect.height());
  };
  return numbers(window) + ' ' + numbers(screen);
}

QRect clamp(const QRect& rect, const QRect& bounds) {
  // Cutting the size first keeps the upper limits from falling below the lower ones, which
  // std::clamp requires. An 800 x 600 window at (1800, 100) in bounds of 1920 x 1040 at (0, 0)
  // moves to x = 1920 - 800 = 1120 and keeps y = 100.
  const auto size = rect.size().boundedTo(bounds.size());
  return {QPoint(std::clamp(rect.x(), bounds.x(), bounds.x() + bounds.width() - size.width()),
                 std::clamp(rect.y(), bounds.y(), bounds.y() + bounds.height() - size.height())),
          size};
}

QRect frame(const QString& saved, const QRect& restored, const std::vector<QRect>& screens) {
  const auto parsed = Saved::parse(saved);
  if (!parsed || std::ranges::find(screens, parsed->screen) == screens.end()) return restored;
  return clamp({parsed->window.topLeft(), restored.size()}, parsed->screen);
}

bool remember(QWidget* window, Preferences& preferences, const QString& key) {
  const bool wasRestored = restore(window, preferences.string(key).value_or(QString()));
  const auto save = [window, &preferences, key] {
    preferences.set(key, Saved{window->geometry(), window->screen()->availableGeometry()}.text());
  };
  onEvent(window, [window, save, settling = std::make_shared<Timer>()](QEvent& event) {
    const bool hasMoved = event.type() == QEvent::Move || event.type() == QEvent::Resize;
    if (hasMoved && window->isVisible() && !window->isFullScreen()) settling->start(Seconds(0.5), save);
    // A window hidden during the half-second wait saves at once instead of leaving its last move
    // to the timer.
    if (event.type() == QEvent::Hide && settling->isActive()) {
      settling->cancel();
      save();
    }
    return false;
  });
  return wasRestored;
}

}  // namespace qlm::ui::SavedWindowFrame
