/*
 * Answers which displays the desktop has and on which one the operator works, asking the platform
 * anew at each call and keeping nothing. The operator's display is found in steps: a window that
 * qualifies, then that window's screen, then the primary screen. The placement rule takes such
 * answers as plain arguments and reads no desktop state itself.
 */
#include "models/outputs/displays/displays.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/screens/screen_identity.h"
#include "render/output/output_window.h"

namespace qlm::Displays {
namespace {

std::optional<Id> idOf(const QScreen* screen) {
  return screen ? std::optional(displayIdOf(*screen)) : std::nullopt;
}

// Output windows are ruled out by class, so one that takes the focus is not mistaken for the
// operator's. Dialogs, popups and tool windows have other window types and fail too.
bool isWorkedIn(QWindow* window) {
  return window && window->isVisible() && window->type() == Qt::Window &&
         !dynamic_cast<OutputWindow*>(window);
}

}  // namespace

std::vector<Id> all() {
  std::vector<Id> displays;
  for (const QScreen* screen : QGuiApplication::screens()) displays.push_back(displayIdOf(*screen));
  return displays;
}

PhysicalScreens physicalScreens() {
  const std::vector<ScreenIdentity> screens = ScreenIdentity::readAll();
  if (screens.empty()) return {};
  return {static_cast<int>(screens.size()), screens.front().name, screens.front().hashBytes()};
}

bool isMirrored(std::optional<Id> display) {
  const QScreen* screen = display ? screenOfDisplay(*display) : nullptr;
  // Only the top-left corners are compared: screens of 1920×1080 and 1280×720 that both start at
  // (0, 0) count as mirrored.
  return screen && std::ranges::any_of(screen->virtualSiblings(), [screen](const QScreen* other) {
           return other != screen && other->geometry().topLeft() == screen->geometry().topLeft();
         });
}

QWindow* operatorWindow() {
  if (QWindow* focused = QGuiApplication::focusWindow(); isWorkedIn(focused)) return focused;
  const QWindowList windows = QGuiApplication::topLevelWindows();
  const auto found = std::ranges::find_if(windows, isWorkedIn);
  return found == windows.end() ? nullptr : *found;
}

std::optional<Id> operatorWindowDisplay() {
  const QWindow* window = operatorWindow();
  return idOf(window ? window->screen() : nullptr);
}

std::optional<Id> operatorDisplayID() {
  return operatorWindowDisplay().or_else([] { return idOf(QGuiApplication::primaryScreen()); });
}

OutputPlacement placement(std::optional<Id> screen, std::optional<Id> operatorDisplay, bool isMirrored) {
  // The first test matters: two empty values compare equal, and an unknown screen would otherwise
  // go to the background.
  return screen && screen == operatorDisplay && !isMirrored ? OutputPlacement::background
                                                            : OutputPlacement::cover;
}

}  // namespace qlm::Displays
