// One run of the program: the launch window, the library, the console or the reason why there is
// none, and the shutdown. The entry point owns it. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/paths.h"
#include "platform/desktop/preferences.h"

class QWidget;

namespace qlm {

class Application;
class Core;
class LaunchWindow;

class AppSession final : public QObject {
 public:
  struct Options {
    QString libraryRoot = paths::libraryRoot();
    // Where the engine keeps its indexes and caches, in place of its own choice.
    std::optional<std::filesystem::path> installBase;
    QString preferencesFile = paths::preferencesFile();
    // The operator has asked to quit, or has closed the console or the failure window.
    std::function<void()> onQuit;
  };

  // Returns with the console or the failure window on screen. The outputs open a moment later.
  explicit AppSession(Options options);
  ~AppSession() override;

  // Null when the library could not be opened, and after the shutdown.
  [[nodiscard]] Application* application() const { return application_.get(); }
  // The console or the failure window; null after a clean shutdown.
  [[nodiscard]] QWidget* window() const;

  // Stops the application and closes the library, which writes what is unsaved. Answers false when
  // some edits could not be written; the failure window then says which.
  bool shutDown();

 private:
  void openLibrary();
  void presentConsole();
  void fail(const QString& message);

  const Options options_;
  Preferences preferences_;
  std::unique_ptr<LaunchWindow> launchWindow_;
  std::unique_ptr<Core> core_;
  std::unique_ptr<Application> application_;
  std::unique_ptr<QWidget> failureWindow_;
};

}  // namespace qlm
