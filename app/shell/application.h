// The composition root: owns every long-lived model and controller, and the main window. Each
// feature joins through its file in wiring/. The session owns it; main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/shell/parts.h"
#include "app/shell/window/main_window_controller.h"
#include "models/client/core_client.h"

namespace qlm {

class Preferences;

class Application final : public QObject {
 public:
  // Builds and starts everything but the outputs. The window is not yet shown.
  Application(CoreClient& core, Preferences& preferences, QString libraryRoot);
  // Stops the models, the outputs last; then the widgets go, and then the rest, newest first.
  ~Application() override;

  CoreClient& core;
  Preferences& preferences;
  const QString libraryRoot;
  Models models;
  Panes panes;
  // Shows a refusal in the status strip: the `onRefusal` of every model.
  RefusalHandler reportRefusal;
  // One row of the service list has become the selection: by a click, or by following the cue on air.
  Signal<int> serviceRowSelected;

  // There from the mounting of the panes on, and so whenever a hook runs.
  [[nodiscard]] MainWindowController& window() const { return *window_; }
  // Tells the operator when that cannot be done.
  void openOutputs() const;

  // Makes an object that lives as long as the application and outlives its widgets.
  template <class Part, class... Args>
  Part* own(Args&&... args) {
    auto part = std::make_shared<Part>(std::forward<Args>(args)...);
    owned_.push_back(part);
    return part.get();
  }

  // Starts a model now and stops it at quit, before those that were started earlier. A start that
  // fails is logged with the words given, such as "live model did not subscribe", and the console
  // goes on without what that model would have heard.
  template <class Model>
  void start(Model* model, std::string_view whatFailed) {
    try {
      model->start();
    } catch (const std::exception& error) {
      logFailedStart(whatFailed, error);
    }
    stopAtQuit(model);
  }
  template <class Model>
  void stopAtQuit(Model* model) {
    stops_.push_back([model] { model->stop(); });
  }

 private:
  static void logFailedStart(std::string_view whatFailed, const std::exception& error);

  std::vector<std::shared_ptr<void>> owned_;
  std::vector<std::function<void()>> stops_;
  MainWindowController* window_ = nullptr;
};

}  // namespace qlm
