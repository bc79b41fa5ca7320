/*
 * Filters the key presses of the whole application between start() and stop(). A press is taken
 * once, at its window, and route() offers it to the router before looking for "?"; returning true
 * keeps it from the widgets.
 */
#include "app/commands/keyboard_surface.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/commands/keymap_help_panel.h"
#include "app/kit/popups/popover.h"
#include "app/kit/view/claimed_keys.h"
#include "app/kit/view/keyboard.h"

namespace qlm {

KeyboardSurface::KeyboardSurface(CoreClient& core) : router(core) {
  router.onAllKeys = [this] { toggleHelpPanel(); };
}

KeyboardSurface::~KeyboardSurface() = default;

void KeyboardSurface::start() {
  router.start();
  qApp->installEventFilter(this);
}

void KeyboardSurface::stop() {
  router.stop();
  qApp->removeEventFilter(this);
  helpPanel_.reset();
}

void KeyboardSurface::toggleHelpPanel() {
  if (!helpPanel_) helpPanel_ = makeKeymapHelpPanel();
  helpPanel_->setVisible(!helpPanel_->isVisible());
}

bool KeyboardSurface::eventFilter(QObject* receiver, QEvent* event) {
  // A press reaches its window once, and then any number of widgets.
  if (event->type() != QEvent::KeyPress || !receiver->isWindowType()) return false;
  return !ui::popupHasKeyboard() && route(*static_cast<QKeyEvent*>(event));
}

bool KeyboardSurface::route(const QKeyEvent& event) {
  if (ui::isKeyClaimed(event)) return false;
  const bool isTyping = ui::textHasKeyboard();
  const std::optional<QlmKeyChord> chord = chordOf(event);
  // Escape goes to an open popover first, then to the help panel. While text is being typed the
  // panel stays, and the key goes on to the router.
  if (chord == QlmKeyChord{QlmKey::escape}) {
    if (ui::isPopoverOpen()) return false;
    if (isHelpPanelOpen() && !isTyping) {
      helpPanel_->hide();
      return true;
    }
  }
  if (chord && router.resolve({*chord, event.isAutoRepeat(), isTyping})) return true;
  // Compares the typed text and not a key code, so it works wherever a layout puts "?". Repeats
  // are swallowed without toggling, or a held key would make the panel flicker.
  if (isTyping || event.text() != "?") return false;
  if (!event.isAutoRepeat()) toggleHelpPanel();
  return true;
}

}  // namespace qlm
