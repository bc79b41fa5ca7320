#include <QApplication>
#include <QFileInfo>
#include <QUrl>
#include <cstdlib>

#include "app/shell/launch/app_session.h"
#include "app/shell/launch/termination_signals.h"
#include "models/collections/collection_text.h"
#include "platform/desktop/application_bus.h"
#include "platform/heap.h"
#include "platform/log.h"

namespace {

// Only X11 lets a program put a window on a chosen screen, so a Wayland desktop is used through
// XWayland. Answers false when there is no X display at all.
bool chooseWindowSystem() {
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  if (!asked.isEmpty() && !asked.startsWith("wayland") && asked != "xcb") return true;
  qputenv("QT_QPA_PLATFORM", "xcb");
  return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// Collection files given to a second copy go to the copy that is running, which opens them.
bool handOverCollections() {
  QList<QUrl> files;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QUrl url = arguments[i].startsWith("file:") ? QUrl(arguments[i])
                                                      : QUrl::fromLocalFile(QFileInfo(arguments[i]).absoluteFilePath());
    if (url.isLocalFile() && qlm::CollectionText::isCollectionPath(url.toLocalFile())) files.append(url);
  }
  return !files.isEmpty() && qlm::handToRunningCopy(files);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qlm::limitHeap()) qlm::logWarning("the allocator refused a limit on the memory it keeps.");
  if (!chooseWindowSystem()) {
    qlm::logError("an X11 or XWayland display is needed, and DISPLAY is not set.");
    return EXIT_FAILURE;
  }
  QApplication::setApplicationName("Quillmere");
  QApplication::setDesktopFileName("quillmere");
  const QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (handOverCollections()) return EXIT_SUCCESS;

  // Not QApplication::quit(), which gives up when an output window declines to close.
  const auto quit = [] { QApplication::exit(); };
  const qlm::TerminationSignals signals(quit);
  qlm::AppSession session({.onQuit = quit});
  const bool hasLaunched = session.application() != nullptr;
  QApplication::exec();

  if (session.shutDown()) return hasLaunched ? EXIT_SUCCESS : EXIT_FAILURE;
  // The operator is now reading which edits could not be saved.
  QApplication::exec();
  return EXIT_FAILURE;
}
