// Collection files: the two models, the sheets over the console, the job chip in the status strip,
// the menu items, and the roads by which files reach the window from outside.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include "app/collections/collection_panels.h"
#include "app/editor/editor_column.h"
#include "app/kit/kit.h"
#include "app/shell/wiring/wiring.h"
#include "models/chrome/status_strip_model.h"
#include "models/collections/collection_export_model.h"
#include "models/collections/collection_import_model.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "models/theme/theme_editor_model.h"
#include "models/transitions/saved_transitions_model.h"
#include "app/service/service_list_view_controller.h"
#include "platform/desktop/application_bus.h"
#include "platform/desktop/desktop.h"
#include "platform/main_queue.h"

namespace qlm::wiring {
namespace {

// Every file named on the command line, as a path or a file URL.
QList<QUrl> launchFiles() {
  QList<QUrl> files;
  const QStringList arguments = QCoreApplication::arguments();
  // Starts at one because the first argument is the program itself. Anything that begins with a
  // dash is taken as an option and skipped.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument.startsWith('-')) continue;
    // A relative path is resolved against the working directory: "a/b" started from /home becomes
    // the URL of /home/a/b. An argument that is already a file URL is parsed as it stands.
    const QUrl url = argument.startsWith("file:") ? QUrl(argument) : QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath());
    files.append(url);
  }
  return files;
}

// A drop anywhere in the window that no view inside takes for itself.
void acceptDrops(QWidget* window, CollectionPanels& panels) {
  window->setAcceptDrops(true);
  ui::onEvent(window, [&panels](QEvent& event) {
    if (event.type() == QEvent::DragEnter) {
      auto& drag = static_cast<QDragEnterEvent&>(event);
      // Accepting here is what lets the drop arrive later. Links or files with no collection among
      // them are refused at once, so the pointer shows it during the drag.
      if (drag.mimeData()->hasUrls() && droppedCollection(drag.mimeData()->urls())) {
        drag.setDropAction(Qt::CopyAction);
        drag.accept();
      } else {
        drag.ignore();
      }
      return true;
    }
    if (event.type() == QEvent::Drop) {
      auto& drop = static_cast<QDropEvent&>(event);
      // The drop is examined again, as nothing is kept from the moment the drag entered.
      const auto path = drop.mimeData()->hasUrls() ? droppedCollection(drop.mimeData()->urls()) : std::nullopt;
      if (!path) {
        drop.ignore();
        return true;
      }
      drop.setDropAction(Qt::CopyAction);
      drop.accept();
      // The drag is over before the sheet opens.
      postToMain(&panels, [&panels, path = *path] { panels.openFile(path); });
      return true;
    }
    return false;
  });
}

// Tells both models whether a service is on the wall, and lets go of the files that the opener
// holds once none is.
void followTheWall(Application& app, CollectionPanels& panels) {
  LiveModel& live = *app.models.live;
  const auto refresh = [&live, &panels] {
    const bool onWall = live.state.isServiceOnWall();
    panels.exporter.isLive = onWall;
    panels.importer.isLive = onWall;
    if (!onWall) panels.opener.releaseHeld();
  };
  // Run once by hand, because the signal reports only states applied from now on.
  refresh();
  live.stateApplied.connect(&panels, refresh);
}

}  // namespace

// Only the models are made and started here; everything that needs the window or another pane
// waits for the mount step.
void buildCollections(Application& app) {
  Models& models = app.models;
  models.collectionExport = app.own<CollectionExportModel>(app.core);
  models.collectionImport = app.own<CollectionImportModel>(app.core);
  app.start(models.collectionExport, "collection export did not subscribe");
  app.start(models.collectionImport, "collection import did not subscribe");
}

// Joins the collection models to the rest of the window. The models must be built by now, and the
// service list, editor column, theme and transition models get their export action only if they
// exist when this runs.
void mountCollections(Application& app) {
  Models& models = app.models;
  MainWindowController& window = app.window();
  LiveModel& live = *models.live;
  ToastModel& toast = live.toast;
  auto& panels = *(app.panes.collections =
                       app.own<CollectionPanels>(*models.collectionExport, *models.collectionImport, window, toast));
  panels.mount();
  followTheWall(app, panels);

  window.mount(ConsoleSlot::stripAccessory, collectionJobChip(panels.exporter, panels.importer));
  // Either job alone keeps the strip's flag up. Both models report to the same function, which
  // reads the two again, so one job ending doesn't clear the flag while the other runs.
  const auto jobActive = [&panels, strip = models.statusStrip] {
    strip->collectionJobActive = panels.exporter.isBusy() || panels.importer.isBusy();
  };
  panels.exporter.isBusy.onChange(&panels, jobActive);
  panels.importer.isBusy.onChange(&panels, jobActive);

  panels.exporter.onExported = [&toast](const QString& path) {
    toast.show({.name = QFileInfo(path).fileName(),
                .action = "saved",
                .undo = [path] { showInFolder(path); },
                .actionTitle = CollectionExportModel::showInFinderTitle()});
  };
  panels.exporter.onFailed = [&toast](const QString&) { toast.show({.name = "Collection", .action = "couldn't be saved"}); };
  panels.importer.onImported = [&app, &panels, &live, &toast](const std::vector<pb::DocumentRef>&) {
    // The playlists and the library are read again first, so that what was imported is listed by
    // the time the toast offers to open it.
    std::ignore = live.catalogue.reloadPlaylists();
    if (app.models.library) app.models.library->refresh();
    live.mediaChanged.emit();
    const auto playlist = panels.importer.openPlaylist();
    // An import without a title is announced simply as a collection.
    ToastModel::Message message{.name = panels.importer.title().isEmpty() ? QString("Collection") : panels.importer.title(),
                                .action = "imported"};
    // The button is offered only when the import names a playlist to open. Its id is copied,
    // because the local value is gone by the time of a press.
    if (playlist) {
      message.undo = [&live, id = playlist->id] { std::ignore = live.catalogue.openPlaylist(id); };
      message.actionTitle = "Open " + playlist->name;
    }
    toast.show(std::move(message));
  };
  panels.importer.onFailed = [&toast](const QString&) {
    toast.show({.name = "Collection", .action = "couldn't be imported"});
  };

  window.menu.onExportCollection = [&panels] { panels.presentPicker(); };
  window.menu.onImportCollection = [&panels] { panels.presentImport(); };
  if (ThemeEditorModel* themes = models.themeEditor) {
    themes->list.exportThemes = [&panels, &list = themes->list](const std::vector<std::uint64_t>& ids) {
      // Names are looked up through the theme list when asked for, so the caller passes ids alone.
      panels.presentThemes(ids, [&list](std::uint64_t id) { return list.name(id); });
    };
  }
  if (app.panes.serviceList) {
    app.panes.serviceList->band.onExportPlaylist = [&panels](std::uint64_t playlist, const QString& name) {
      // A playlist travels as a list of one reference, the same form that transitions and
      // documents use below, so all three share one export path.
      panels.startExport({CollectionText::reference(CollectionItemKind::playlist, playlist)}, name);
    };
  }
  if (SavedTransitionsModel* transitions = models.savedTransitions) {
    transitions->exportTransition = [&panels](std::uint64_t transition, const QString& name) {
      panels.startExport({CollectionText::reference(CollectionItemKind::transition, transition)}, name);
    };
  }
  if (app.panes.editorColumn) {
    app.panes.editorColumn->page.exportDocument = [&panels](const pb::DocumentRef& document, const QString& title) {
      panels.startExport({document}, title);
    };
  }

  // Files named at launch wait in the opener until now; later ones come over the session bus.
  panels.opener.deliver(launchFiles());
  // The handler goes in after the panels are mounted and the wall's state is known, since it can
  // lead straight to opening a sheet.
  panels.opener.install([&panels](const QString& path) { panels.openFile(path); });
  if (QWidget* widget = window.widget()) acceptDrops(widget, panels);
  // Files from the bus go through the opener like those named at launch, so the same holding
  // applies to both.
  serveApplicationBus(&panels, [&panels](const QList<QUrl>& files) { panels.opener.deliver(files); });
}

}  // namespace qlm::wiring
