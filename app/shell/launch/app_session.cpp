/*
 * Takes one run from the launch window to the console, or to a failure window when the core cannot
 * open the library. The core is made before the application, which holds a reference to it, and
 * `shutDown` releases them in the opposite order. Whether `application_` is set decides which
 * window the session reports.
 */
#include "app/shell/launch/app_session.h"

#include <QApplication>
#include <QIcon>

#include "app/kit/theme/style.h"
#include "app/shell/application.h"
#include "app/shell/launch/bundled_translations.h"
#include "app/shell/launch/failure_window.h"
#include "app/shell/launch/launch_window.h"
#include "app/shell/launch/resources.h"
#include "app/shell/wiring/wiring.h"
#include "models/client/core.h"
#include "platform/log.h"

namespace qlm {
namespace {

void logVersionBanner(CoreClient& core) {
  if (const auto version = core.ask<pb::GetVersionRequest>()) {
    logInfo("version {} (abi {})", version->version_string(), version->abi_version());
    QApplication::setApplicationVersion(qs(version->version_string()));
  }
}

}  // namespace

AppSession::AppSession(Options options)
    : options_(std::move(options)), preferences_(options_.preferencesFile) {
  // The kit is given a pointer to the preferences, so the destructor clears the motion preferences
  // before that member goes.
  ui::installKit(&preferences_);
  QApplication::setWindowIcon(QIcon(fromPath(resourceFolder() / "icon.svg")));
  launchWindow_ = std::make_unique<LaunchWindow>(BrandArtwork::fromBundle());
  launchWindow_->present();
  try {
    openLibrary();
  } catch (const CoreError& error) {
    logError("Failed to initialize Quillmere core: {}", error.what());
    launchWindow_->dismiss();
    fail(LaunchFailure::message(error));
    return;
  }
  logVersionBanner(*core_);
  launchWindow_->setStatus("Getting the console ready");
  application_ = std::make_unique<Application>(*core_, preferences_, options_.libraryRoot);
  presentConsole();
}

AppSession::~AppSession() {
  // After an earlier `shutDown()` both the application and the core are null, so this call only
  // closes a failure window that is still up.
  shutDown();
  ui::setMotionPreferences(nullptr);
}

QWidget* AppSession::window() const {
  return application_ ? application_->window().widget() : failureWindow_.get();
}

bool AppSession::shutDown() {
  failureWindow_.reset();
  // A release chosen to install at quit is handed off while the engine can still name it.
  if (application_) wiring::installUpdateAtQuit(*application_);
  application_.reset();
  // Moved into a local so that `core_` is already null when a failure is shown; the core itself
  // lives until this function returns.
  const auto core = std::move(core_);
  const QString unsaved = core ? core->close() : QString();
  if (unsaved.isEmpty()) return true;
  // The engine's function name is cut out, so "qlm_core_destroy: disk full" reaches the operator
  // as "disk full" on the second line.
  fail("Some of your last edits could not be saved.\n" + QString(unsaved).remove("qlm_core_destroy: "));
  return false;
}

void AppSession::openLibrary() {
  const auto root = toPath(options_.libraryRoot);
  // A folder that cannot be made is for the engine to report.
  std::error_code ignored;
  std::filesystem::create_directories(root, ignored);
  // Staged first, so the translations are in the folder by the time the core opens it.
  BundledTranslations::stage(resourceFolder() / "bibles", root);
  core_ = std::make_unique<Core>(root, options_.installBase);
}

void AppSession::presentConsole() {
  application_->window().menu.onQuit = options_.onQuit;
  application_->window().present();
  wiring::confirmUpdateLaunch();
  // The launch window must outlive its own dismissal, so it is released only in the callback, and
  // the outputs open after that.
  mainScheduler().after(launchWindow_->dismiss(), application_.get(), [this] {
    launchWindow_.reset();
    application_->openOutputs();
  });
}

void AppSession::fail(const QString& message) {
  failureWindow_ = showFailureWindow(message, options_.onQuit);
}

}  // namespace qlm
