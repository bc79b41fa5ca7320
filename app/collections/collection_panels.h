// Puts collection work on screen: the export sheet and the save dialog, the open dialog and the
// import preview sheet, one sheet at a time over the console, and the job chip of the status strip.
// The models do the work; these views only show their state and call their operations. The
// application owns it. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/view/view.h"
#include "core/qlm-proto/messages.h"
#include "models/collections/collection_file_opener.h"
#include "platform/published.h"

namespace qlm {

class CollectionExportModel;
class CollectionImportModel;
class MainWindowController;
class ToastModel;

enum class CollectionSheet { none, exporting, importing };

class CollectionPanels final : public QObject {
 public:
  CollectionPanels(CollectionExportModel& exporter, CollectionImportModel& importer, MainWindowController& window,
                   ToastModel& toast);

  CollectionExportModel& exporter;
  CollectionImportModel& importer;
  // Files from outside: launch, the desktop's open command, drops.
  CollectionFileOpener opener;

  Published<CollectionSheet> sheet{CollectionSheet::none};
  // Whether the file on the import sheet read as a collection; fixed while that sheet shows.
  bool previewed = false;

  // Defines the sheets over the console and closes them when a playlist goes live.
  void mount();

  void presentPicker();
  void presentDocuments(const std::vector<pb::DocumentRef>& documents, const QString& title);
  void presentThemes(const std::vector<std::uint64_t>& ids, const std::function<std::optional<QString>(std::uint64_t)>& name);
  // Through the export gate: a refusal is a toast.
  void startExport(const std::vector<pb::DocumentRef>& documents, const QString& title);
  void presentImport();
  void presentPreview(const QString& path);
  // Where every collection file from outside the window arrives.
  void openFile(const QString& path);

  // true = save or import, false = cancel or close.
  void finishExport(bool save);
  void finishImport(bool import);

  [[nodiscard]] bool hasSheet() const;

 private:
  void save();

  MainWindowController& window_;
  ToastModel& toast_;
};

[[nodiscard]] ui::View collectionExportSheet(CollectionPanels& panels);
[[nodiscard]] ui::View collectionImportSheet(CollectionPanels& panels);
// Draws nothing while neither model is busy.
[[nodiscard]] ui::View collectionJobChip(CollectionExportModel& exporter, CollectionImportModel& importer);

}  // namespace qlm
