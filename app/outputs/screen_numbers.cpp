/*
 * Puts a numbered card in the middle of every screen and takes the cards away when the timer runs
 * out. The cards belong to cards_, so clearing it closes them.
 */
#include "app/outputs/screen_numbers.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/kit/kit.h"
#include "models/outputs/output_row.h"
#include "platform/screens/screen_identity.h"

namespace qlm {
using namespace ui;
namespace {

// With the name under it by which the drawer lists the screen.
std::unique_ptr<QWidget> numberCard(QScreen& screen, int number) {
  // Sized from the shorter side, so that it fits in either orientation: 1920 by 1080 gives a card
  // of 540 and a digit of 324.
  const int side = std::min(screen.size().width(), screen.size().height()) / 2;
  std::unique_ptr<QWidget> card(
      column({.padding = 12, .align = Align::center, .justify = Align::center},
             text(QString::number(number), side * 0.6, tokens::textPrimary, Weight::bold).id("screen-number"),
             text(screenWord(ScreenIdentity::read(screen).name), side * 0.06, tokens::textPrimary,
                  Weight::medium))
          .size(side)
          .fill(tokens::accentBlue)
          .get());
  // A window manager would keep it under a full-screen output.
  card->setWindowFlags(Qt::ToolTip | Qt::BypassWindowManagerHint | Qt::WindowTransparentForInput);
  card->setScreen(&screen);
  card->setGeometry(aligned(screen.geometry(), {side, side}));
  card->show();
  return card;
}

}  // namespace

void ScreenNumbers::show() {
  QList<QScreen*> screens = QGuiApplication::screens();
  // Orders by the left edge, then by the top for screens stacked at the same x.
  std::ranges::stable_sort(screens, {}, [](const QScreen* screen) {
    return std::pair(screen->geometry().x(), screen->geometry().y());
  });
  // Old cards go first, so a repeated call never leaves two on a screen.
  cards_.clear();
  for (int number = 0; QScreen * screen : screens) cards_.push_back(numberCard(*screen, ++number));
  expiry_.start(lifetime, [this] { cards_.clear(); });
}

}  // namespace qlm
