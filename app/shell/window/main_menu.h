// The application's menus, behind the mark at the start of the title bar, and their keys. It holds
// no logic of its own: the wiring installs a hook for each item. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace qlm {

class MainMenuController {
 public:
  using Action = std::function<void()>;
  using Query = std::function<bool()>;

  // Also run when the window is asked to close.
  Action onQuit;
  // Without this hook the item is left out; without any other, its item is disabled.
  Action onOpenSettings;
  Action onRescanLibrary;
  // The theme editor. Without it the item is left out.
  Action onOpenThemes;
  // Set once the assistant drawer is mounted; the command palette opens it.
  Action onOpenAssistant;
  // Each item comes only with its hook.
  Action onExportCollection;
  Action onImportCollection;
  Action onGetStarted;
  // "Check for Updates…", beside About.
  Action onCheckForUpdates;
  Query canGetStarted = [] { return true; };
  Query isRescanning = [] { return false; };
  Action turnOffThisMacsDisplay;
  Query isThisMacsDisplayOn = [] { return false; };

  [[nodiscard]] QWidget* button();
  // Makes the items' keys work in this window and in every other of the application.
  void attach(QWidget* window);

 private:
  struct Command;

  [[nodiscard]] std::vector<Command> applicationCommands() const;
  [[nodiscard]] std::vector<Command> editCommands() const;
  [[nodiscard]] std::vector<Command> windowCommands() const;
  [[nodiscard]] QWidget* frontWindow() const;

  QPointer<QWidget> window_;
};

}  // namespace qlm
