/*
 * Starts and stops the host of the output windows and keeps it in step with the settings, the
 * screens and the operator's window. Starting prepares the host completely before storing it, so a
 * non-null host means that the outputs run. The observers use the host without a null check, so
 * their context object must be destroyed before the host goes. Queries about the outputs or the
 * mirror give empty answers without a host.
 */
#include "models/outputs/output_controller.h"

#include <QGuiApplication>
#include <QWindow>

#include "models/outputs/displays/displays.h"
#include "platform/log.h"
#include "platform/strings.h"
#include "render/output/output_host.h"
#include "render/render_error.h"

namespace qlm {
namespace {

OutputPlacement placementOn(const QScreen& screen) {
  const Displays::Id display = displayIdOf(screen);
  return Displays::placement(display, Displays::operatorDisplayID(), Displays::isMirrored(display));
}

}  // namespace

PhysicalScreens OutputController::physicalScreens() { return Displays::physicalScreens(); }

OutputController::OutputController(CoreClient& core, KeepAwakeHold& keepAwake,
                                   std::function<int()> connectedDisplays)
    : core_(core), keepAwake_(keepAwake), connectedDisplays_(std::move(connectedDisplays)) {}

OutputController::~OutputController() { stop(); }

void OutputController::start() {
  // Set before the checks, so it tells that a start was asked for, even if no host came of it.
  hasStarted_ = true;
  if (host_) return;
  if (!core_.rawHandle()) return logWarning("core has no handle; no output windows will open");
  settings_ = readSettings();
  try {
    auto host = std::make_unique<OutputHost>(core_.rawHandle());
    host->screenFilter = settings_.screenFilter();
    host->placement = placementOn;
    host->start();
    // An exception from the constructor or start() destroys the local host and leaves host_ null.
    host_ = std::move(host);
    // The hook holds a bare pointer, so stop() has to clear it before it destroys the host.
    core_.setNewSceneHook([host = host_.get()] { host->sceneChanged(); });
  } catch (const RenderMetalError& error) {
    return logError("no output host: {}", error.what());
  }
  hostChanges_.notify();
  observeScreens();
  refreshKeepAwake();
  logOpenOutputs();
}

void OutputController::stop() {
  // The observers and the scene hook use the host, so they go first. The host is then moved into a
  // local that ends with its `if`, so the readers notified next find none. A second call finds no
  // host to stop.
  observers_.reset();
  core_.setNewSceneHook({});
  if (const auto host = std::move(host_)) host->stop();
  hostChanges_.notify();
  hasStarted_ = false;
  refreshKeepAwake();
}

void OutputController::reloadSettings() {
  settings_ = readSettings();
  if (!host_) return;
  host_->screenFilter = settings_.screenFilter();
  host_->reapplyScreenFilter();
  logOpenOutputs();
}

void OutputController::refreshKeepAwake() {
  const int displays = connectedDisplays_();
  const bool isWanted = KeepAwakePolicy::shouldHold(host_ != nullptr, displays);
  // Every reconcile leads here, so an unchanged answer neither touches the hold nor writes to the
  // log.
  if (isWanted == keepAwake_.isHeld()) return;
  keepAwake_.set(isWanted);
  logInfo("keep-awake {} ({} display(s) connected)", isWanted ? "held" : "released", displays);
}

std::vector<ScreenIdentity> OutputController::openOutputs() const {
  return host_ ? host_->openOutputs() : std::vector<ScreenIdentity>();
}

int OutputController::stuckOutputCount() const { return host_ ? host_->stuckOutputCount() : 0; }

std::optional<LiveMirror> OutputController::mirror(const std::optional<std::string>& watchingScreen,
                                                   int widthInPixels) {
  if (!host_) return std::nullopt;
  const auto output = watchingScreen ? host_->openOutput(*watchingScreen) : std::nullopt;
  // The empty value is passed on before the return, since that is what ends an earlier mirroring.
  host_->setMirroredOutput(output);
  if (!output) return std::nullopt;
  host_->mirror().setWidth(widthInPixels);
  return LiveMirror{host_->mirror().stats().shown};
}

QImage OutputController::mirrorPicture() const {
  // Tracked before the host is looked at, so a reader that gets a null image now is told when a
  // host appears.
  hostChanges_.track();
  return host_ ? host_->mirror().picture() : QImage();
}

OutputSettings OutputController::readSettings() const {
  const auto answer = core_.ask<pb::GetSettingsRequest>();
  if (answer) return OutputSettings::from({answer->settings().begin(), answer->settings().end()});
  logWarning("GetSettings failed ({}); the output filter is the default", answer.error().message);
  return {};
}

void OutputController::observeScreens() {
  observers_ = std::make_unique<QObject>();
  host_->reconciled.connect(observers_.get(), [this] {
    host_->refreshPlacements();
    refreshKeepAwake();
  });
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, observers_.get(), [this] {
    followOperatorWindow();
    host_->refreshPlacements();
  });
  followOperatorWindow();
}

void OutputController::followOperatorWindow() {
  QWindow* window = Displays::operatorWindow();
  if (!window) return;
  // The old connection goes first, so a window that gains the focus twice does not refresh twice
  // per move. When no window qualifies, the return above leaves the earlier one followed.
  QObject::disconnect(windowMoves_);
  windowMoves_ = QObject::connect(window, &QWindow::screenChanged, observers_.get(),
                                  [this] { host_->refreshPlacements(); });
}

void OutputController::logOpenOutputs() const {
  logInfo("{} output(s) open (menu-bar screen {})", host_->openOutputs().size(),
          settings_.includeMenuBarScreen ? "included" : "excluded");
}

}  // namespace qlm
