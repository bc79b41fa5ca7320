/*
 * Builds the application's menu and binds its keys from the same lists of commands. Each list is
 * made anew on every call from the hooks and queries as they stand, so the menu and a key agree on
 * what can run. button() turns the lists into menu items; attach() binds shortcuts that look their
 * command up again when pressed. The Edit commands have no shortcuts here, because they only pass
 * their key to the focused widget.
 */
#include "app/shell/window/main_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

#include "app/kit/controls/button.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/popups/overlays.h"
#include "app/shell/launch/brand_artwork.h"
#include "platform/wording.h"

namespace qlm {

using namespace ui;

struct MainMenuController::Command {
  QString title;
  QString id;
  QKeySequence key;
  // Empty while the command cannot run.
  Action run;
  bool ruleAbove = false;
};

namespace {

constexpr QKeyCombination settingsKey = Qt::CTRL | Qt::Key_Comma;

// Without artwork in the bundle the mark falls back to an icon. The width is rounded up so that a
// fraction of the artwork is not cut off.
View brandMark(int height) {
  const auto artwork = BrandArtwork::fromBundle();
  if (!artwork) return icon("more");
  return canvas([artwork](QPainter& painter, const QRect& rect) {
           painter.fillPath(artwork->place(rect.topLeft(), rect.height()), tokens::textSecondary);
         })
      .size(qCeil(artwork->widthAt(height)), height);
}

void showAbout(QWidget* window) {
  presentDialog(window, "about-dialog", 320, [](const Action& close) {
    return column(
        {.spacing = 6, .padding = 24, .align = Align::center}, brandMark(64).margin({0, 0, 0, 8}),
        text("Quillmere", tokens::textDetailTitle, tokens::textPrimary, Weight::bold),
        text("Version " + QApplication::applicationVersion(), tokens::textRowTitle, tokens::textTertiary),
        button("Close", close).id("about-close").defaultAction().margin({0, 12, 0, 0}));
  });
}

// The Edit menu acts on whatever has the keyboard, exactly as its keys do.
void pressInFocusedView(QKeyCombination key) {
  QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
  if (QWidget* focused = QApplication::focusWidget()) QApplication::sendEvent(focused, &press);
}

// Flips just the maximized bit and leaves the window's other states as they are.
void zoom(QWidget* window) { window->setWindowState(window->windowState() ^ Qt::WindowMaximized); }

MenuItems itemsOf(const auto& commands) {
  MenuItems items;
  for (const auto& command : commands) {
    items.push_back({.title = command.title,
                     .run = command.run,
                     .id = command.id,
                     .isEnabled = command.run != nullptr,
                     .ruleAbove = command.ruleAbove,
                     .shortcut = command.key.toString()});
  }
  return items;
}

}  // namespace

QWidget* MainMenuController::button() {
  const auto items = [this] {
    MenuItems all = itemsOf(applicationCommands());
    // Relies on Quit being the last command; Edit and Window go in just above it.
    const auto beforeQuit = all.end() - 1;
    all.insert(
        beforeQuit,
        {{.title = "Edit", .id = "main-menu-edit", .ruleAbove = true, .submenu = itemsOf(editCommands())},
         {.title = "Window", .id = "main-menu-window", .submenu = itemsOf(windowCommands())}});
    return all;
  };
  // The menu gets the function, not a finished list: the button is made while the window is being
  // built, before the hooks are set. The controller must outlive the button.
  return pressable(row({.spacing = 4, .padding = {8, 0}}, brandMark(20), icon("menu-down", 9)))
      .look(looks::quiet)
      .menu(items)
      .height(30)
      .id("main-menu")
      .label("Quillmere")
      .help("Quillmere menu");
}

void MainMenuController::attach(QWidget* window) {
  window_ = window;
  // Keeps the key and which list to ask, not the command itself, so a hook set or changed after
  // attach() still counts. A command that cannot run now is passed over.
  const auto bindKey = [this, window](const QKeySequence& key, auto commands) {
    const auto runIfEnabled = [this, key, commands] {
      for (const Command& command : (this->*commands)()) {
        if (command.key == key && command.run) command.run();
      }
    };
    new QShortcut(key, window, window, runIfEnabled, Qt::ApplicationShortcut);
  };
  for (const auto commands :
       {&MainMenuController::applicationCommands, &MainMenuController::windowCommands}) {
    for (const Command& command : (this->*commands)()) {
      if (!command.key.isEmpty()) bindKey(command.key, commands);
    }
  }
  // Its item comes only with its hook.
  bindKey(settingsKey, &MainMenuController::applicationCommands);

  onEvent(window, [this](QEvent& event) {
    if (event.type() == QEvent::Close && onQuit) onQuit();
    return false;
  });
}

// With every hook set the order is About, Check for Updates, Settings, Stop Using, Get started,
// Import, Export, Rescan, Themes, Quit. The inserts lean on About being first and Quit last. The
// queries are called unchecked, so they may be replaced but not emptied: an empty std::function
// throws.
std::vector<MainMenuController::Command> MainMenuController::applicationCommands() const {
  std::vector<Command> commands{
      {"About Quillmere", "main-menu-about", {}, [this] { showAbout(window_); }},
      {worded("Stop Using This Mac's Screen"), "main-menu-turn-off-this-macs-display",
       Qt::CTRL | Qt::ALT | Qt::Key_O, isThisMacsDisplayOn() ? turnOffThisMacsDisplay : nullptr, true},
      {"Rescan Library", "main-menu-rescan-library", {}, isRescanning() ? nullptr : onRescanLibrary, true},
      {"Quit Quillmere", "main-menu-quit", Qt::CTRL | Qt::Key_Q, onQuit, true},
  };
  if (onOpenThemes) {
    commands.insert(commands.end() - 1, {"Themes", "main-menu-themes", {}, onOpenThemes, true});
  }
  if (onOpenSettings) {
    commands.insert(commands.begin() + 1,
                    {"Settings…", "main-menu-settings", settingsKey, onOpenSettings, true});
  }
  // Inserted at the same place as Settings but after it, so it ends up above.
  if (onCheckForUpdates) {
    commands.insert(commands.begin() + 1, {"Check for Updates…", "main-menu-check-for-updates", {}, onCheckForUpdates});
  }
  // Before Rescan Library: what moves documents in and out of the library.
  const auto rescan = std::ranges::find(commands, QString("main-menu-rescan-library"), &Command::id);
  std::vector<Command> library;
  if (onGetStarted) {
    library.push_back({"Get started…", "main-menu-get-started", {}, canGetStarted() ? onGetStarted : nullptr, true});
  }
  if (onImportCollection) {
    // Only the first item of the group draws a rule, so this one does when Get started is left
    // out.
    library.push_back({"Import Collection…", "main-menu-import-collection", {}, onImportCollection, library.empty()});
  }
  if (onExportCollection) {
    library.push_back({"Export Collection…", "main-menu-export-collection", {}, onExportCollection, library.empty()});
  }
  commands.insert(rescan, library.begin(), library.end());
  return commands;
}

std::vector<MainMenuController::Command> MainMenuController::editCommands() const {
  const auto keyed = [](const QString& title, QKeyCombination key, bool ruleAbove = false) {
    // The id comes from the title: "Select All" becomes "main-menu-select-all". Rewording a title
    // changes its id.
    return Command{title, "main-menu-" + title.toLower().replace(' ', '-'), key,
                   [key] { pressInFocusedView(key); }, ruleAbove};
  };
  return {keyed("Undo", Qt::CTRL | Qt::Key_Z),      keyed("Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
          keyed("Cut", Qt::CTRL | Qt::Key_X, true), keyed("Copy", Qt::CTRL | Qt::Key_C),
          keyed("Paste", Qt::CTRL | Qt::Key_V),     keyed("Select All", Qt::CTRL | Qt::Key_A)};
}

std::vector<MainMenuController::Command> MainMenuController::windowCommands() const {
  return {
      {"Minimise", "main-menu-minimise", Qt::CTRL | Qt::Key_M, [this] { frontWindow()->showMinimized(); }},
      {"Zoom", "main-menu-zoom", {}, [this] { zoom(frontWindow()); }}};
}

// Another window of the application may be in front; the attached one serves when none is active.
// Minimise and Zoom need one of the two to exist.
QWidget* MainMenuController::frontWindow() const {
  return QApplication::activeWindow() ? QApplication::activeWindow() : window_.data();
}

}  // namespace qlm
