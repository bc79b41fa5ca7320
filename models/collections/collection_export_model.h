// Behind the export sheet: a picker of the library's documents grouped by kind, a confirm step that
// says what else comes along and how large the media is, the save, and the export job followed to
// its end with the words the sheet and the status strip's chip show. The application owns one.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/collections/collection_text.h"
#include "platform/published.h"

namespace qlm {

class CollectionExportModel final : public QObject {
 public:
  inline static const QString saveCollectionTitle = "Save collection…";
  inline static const QString addMoreTitle = "Add more…";
  inline static const QString showTitle = "Show";
  inline static const QString hideTitle = "Hide";
  inline static const QString cancelTitle = "Cancel";
  inline static const QString searchPlaceholder = "Search";
  inline static const QString busyAction = "waits: another collection is still saving";
  // "Show in Finder", in this desktop's words.
  [[nodiscard]] static QString showInFinderTitle();

  explicit CollectionExportModel(CoreClient& core);

  // Everything the picker offers, in display order, with the picks.
  Published<std::vector<CollectionPickRow>> rows;
  Published<bool> includeMedia{true};
  // A playlist is on the wall; the shell keeps it.
  Published<bool> isLive;
  Published<bool> isBusy;
  Published<std::optional<double>> progress;
  Published<QString> status;
  Published<std::optional<QString>> error;
  Published<bool> isConfirming;
  Published<QString> confirmTitle;
  Published<bool> neededShown;
  Published<QString> filter;

  // The written file's path.
  std::function<void(const QString&)> onExported;
  // The failure's sentence.
  std::function<void(const QString&)> onFailed;

  void start();
  void stop();
  void handle(const pb::Event& event);

  void load();
  void refresh();
  void setChecked(bool checked, int index);
  void setIncludeMedia(bool include);
  void pick(CollectionItemKind kind, std::uint64_t id);
  void pickOnly(CollectionItemKind kind, const std::vector<std::uint64_t>& ids);
  bool begin(const std::vector<pb::DocumentRef>& documents, const QString& title);
  bool beginThemes(const std::vector<std::uint64_t>& ids, const std::function<std::optional<QString>(std::uint64_t)>& name);
  void beginPicker();
  void addMore();
  void toggleNeeded();
  bool exportTo(const std::optional<QString>& path, const QString& name);
  bool cancel();

  [[nodiscard]] int pickedCount() const;
  [[nodiscard]] bool canExport() const;
  [[nodiscard]] std::optional<QString> hint() const;
  [[nodiscard]] std::optional<QString> beginRefusal() const;
  [[nodiscard]] bool canCancel() const;
  [[nodiscard]] std::vector<CollectionPickGroup> groups() const;
  [[nodiscard]] QString neededLine() const;
  [[nodiscard]] std::vector<QString> neededNames() const;
  [[nodiscard]] QString sizeLine() const;
  [[nodiscard]] QString neededToggleTitle() const;
  [[nodiscard]] QString saveItemsTitle() const;
  [[nodiscard]] QString chipText() const;
  [[nodiscard]] QString suggestedFileName() const;
  [[nodiscard]] const QString& fileName() const { return fileName_; }

 private:
  std::optional<pb::Response> send(pb::Request request);
  [[nodiscard]] std::vector<pb::DocumentRef> pickedReferences() const;

  CoreClient& core_;
  Connection subscription_;
  Published<std::optional<pb::PreviewExportResponse>> preview_;
  QString fileName_;
  std::uint64_t job_ = 0;
  QString pendingPath_;
};

}  // namespace qlm
