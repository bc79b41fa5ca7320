/*
 * Keeps one published value, sheet, that decides which collection sheet covers the console, and
 * moves it between none, exporting and importing. The present methods get the model ready first
 * and publish sheet afterwards, and the conditions set in mount() then bring the sheet up. The
 * finish methods publish none before they start a save or an import, so those steps run with the
 * sheet closed. File dialogs and posted calls come back later, when the program may have gone live
 * or another sheet may be open, so the conditions are checked again on each return.
 */
#include "app/collections/collection_panels.h"

#include <QFileInfo>

#include "app/kit/kit.h"
#include "app/shell/window/main_window_controller.h"
#include "models/chrome/toast_model.h"
#include "models/collections/collection_export_model.h"
#include "models/collections/collection_import_model.h"
#include "platform/main_queue.h"

namespace qlm {
namespace {

constexpr int exportSheetWidth = 420;
constexpr int importSheetWidth = 440;

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

// Keeps references only, so both models, the window and the toast must outlive this object.
// Nothing is defined or followed until mount() is called.
CollectionPanels::CollectionPanels(CollectionExportModel& exporter, CollectionImportModel& importer,
                                   MainWindowController& window, ToastModel& toast)
    : exporter(exporter), importer(importer), window_(window), toast_(toast) {}

// Cancelling goes through the finish methods, while being displaced only sets sheet back to none.
// Without that reset hasSheet() would stay true and refuse later requests. As sheet holds a single
// value, the two showWhile conditions can't both be true.
void CollectionPanels::mount() {
  OverlayHost& overlays = window_.overlays;
  overlays.define(ConsoleOverlay::collectionExport, {.content = [this] { return collectionExportSheet(*this); },
                                                      .sheetWidth = exportSheetWidth,
                                                      .onCancel = [this] { finishExport(false); },
                                                      .onDisplaced = [this] { sheet = CollectionSheet::none; }});
  overlays.define(ConsoleOverlay::collectionImport, {.content = [this] { return collectionImportSheet(*this); },
                                                      .sheetWidth = importSheetWidth,
                                                      .onCancel = [this] { finishImport(false); },
                                                      .onDisplaced = [this] { sheet = CollectionSheet::none; }});
  overlays.showWhile(ConsoleOverlay::collectionExport, [this] { return sheet() == CollectionSheet::exporting; });
  overlays.showWhile(ConsoleOverlay::collectionImport, [this] { return sheet() == CollectionSheet::importing; });
  // A playlist going live closes whichever sheet is open, as cancelled.
  exporter.isLive.onChange(this, [this](bool live) {
    // The check on sheet leaves an open import sheet to the importer's own handler.
    if (live && sheet() == CollectionSheet::exporting) finishExport(false);
  });
  importer.isLive.onChange(this, [this](bool live) {
    if (live && sheet() == CollectionSheet::importing) finishImport(false);
  });
}

// Also true while anything else covers the console, so a caller that tests it won't open a sheet
// over another overlay.
bool CollectionPanels::hasSheet() const { return sheet() != CollectionSheet::none || window_.overlays.isConsoleCovered(); }

void CollectionPanels::presentPicker() {
  if (exporter.isLive() || hasSheet()) return;
  exporter.beginPicker();
  sheet = CollectionSheet::exporting;
}

// When begin() answers false no sheet opens.
void CollectionPanels::presentDocuments(const std::vector<pb::DocumentRef>& documents, const QString& title) {
  if (exporter.isLive() || hasSheet()) return;
  if (exporter.begin(documents, title)) sheet = CollectionSheet::exporting;
}

void CollectionPanels::presentThemes(const std::vector<std::uint64_t>& ids,
                                     const std::function<std::optional<QString>(std::uint64_t)>& name) {
  // The themes list lives in a drawer of its own, which the sheet takes the place of.
  if (sheet() != CollectionSheet::none) return;
  // Asked before beginThemes() so that the user reads the reason in a toast.
  if (const auto refusal = exporter.beginRefusal()) {
    toast_.show({.name = "Export", .action = *refusal});
    return;
  }
  if (exporter.beginThemes(ids, name)) sheet = CollectionSheet::exporting;
}

// The sheet test comes first, so a request made while the console is covered ends without a toast.
// presentDocuments() then repeats the live and sheet tests for callers that reach it directly.
void CollectionPanels::startExport(const std::vector<pb::DocumentRef>& documents, const QString& title) {
  if (hasSheet()) return;
  if (const auto refusal = exporter.beginRefusal()) {
    toast_.show({.name = "Export", .action = *refusal});
    return;
  }
  presentDocuments(documents, title);
}

// The guard makes a second call harmless: once sheet is none, a late cancel or a repeated press
// does nothing.
void CollectionPanels::finishExport(bool save) {
  if (sheet() != CollectionSheet::exporting) return;
  sheet = CollectionSheet::none;
  // The sheet is gone before the save dialog comes.
  if (save && !exporter.isLive()) postToMain(this, [this] { this->save(); });
}

void CollectionPanels::save() {
  // Runs in a later turn than the press that asked for it, so both conditions are tested afresh.
  if (!exporter.canExport() || hasSheet()) return;
  ui::chooseSaveFile(window_.widget(),
                     {.kind = CollectionText::fileTypeName,
                      .extensions = {CollectionText::fileExtension},
                      .name = exporter.suggestedFileName() + "." + CollectionText::fileExtension},
                     [this](const QString& path) {
                       // The sheet is closed by now, so a refusal is told in a toast.
                       if (!exporter.exportTo(path, QFileInfo(path).completeBaseName()) && exporter.error())
                         toast_.show({.name = "Collection", .action = "wasn't saved: " + *exporter.error()});
                     });
}

void CollectionPanels::presentImport() {
  if (importer.isLive() || hasSheet()) return;
  ui::chooseFile(window_.widget(),
                 {.acceptTitle = "Open", .kind = CollectionText::fileTypeName, .extensions = {CollectionText::fileExtension}},
                 [this](const QString& path) {
                   // The program may have gone live while the dialog was open. The preview is
                   // posted, and presentPreview() tests everything once more when it runs.
                   if (importer.isLive()) return;
                   postToMain(this, [this, path] { presentPreview(path); });
                 });
}

void CollectionPanels::presentPreview(const QString& path) {
  if (importer.isLive() || importer.isBusy() || hasSheet()) return;
  // Must be set before sheet, because the import sheet reads previewed once, while it is built. A
  // file that can't be read still opens the sheet, which then shows the error.
  previewed = importer.preview(path);
  sheet = CollectionSheet::importing;
}

void CollectionPanels::finishImport(bool import) {
  if (sheet() != CollectionSheet::importing) return;
  sheet = CollectionSheet::none;
  // Only a file that was read can be imported. A failure is told in a toast because the sheet with
  // its error line is already closed.
  if (import && previewed && !importer.importPreviewed() && importer.error())
    toast_.show({.name = "Collection", .action = "wasn't imported: " + *importer.error()});
}

// The order of the tests picks the message: a busy importer comes first, then an open sheet, then
// a live program.
void CollectionPanels::openFile(const QString& path) {
  if (QWidget* window = window_.widget()) {
    window->activateWindow();
    window->raise();
  }
  if (importer.isBusy()) {
    toast_.show({.name = fileNameOf(path), .action = CollectionImportModel::busyAction});
  } else if (hasSheet()) {
    toast_.show({.name = fileNameOf(path), .action = "waits: close the open window first"});
  } else if (!importer.isLive()) {
    presentPreview(path);
  } else {
    // Reached only when live, with no import running and no sheet open. The path is kept in the
    // opener, and the toast says why nothing opens now.
    opener.held = path;
    toast_.show({.name = fileNameOf(path), .action = CollectionText::liveAction});
  }
}

}  // namespace qlm
