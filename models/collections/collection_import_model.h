// Behind the import preview sheet: what a collection file would bring (new, already here, arriving
// as a copy), what needs the operator afterwards, the import of the previewed file, and its job
// followed to the end. The application owns one. Main thread only.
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

struct ImportedPlaylist {
  std::uint64_t id = 0;
  QString name;

  bool operator==(const ImportedPlaylist&) const = default;
};

class CollectionImportModel final : public QObject {
 public:
  inline static const QString nothingChangesNote = "Nothing changes until you import.";
  inline static const QString busyAction = "waits: another collection is still importing";
  inline static const QString needsAttentionHeading = "Needs attention";

  explicit CollectionImportModel(CoreClient& core);

  Published<std::vector<CollectionPreviewRow>> rows;
  Published<std::vector<QString>> warnings;
  Published<QString> title;
  Published<QString> summary;
  Published<std::optional<QString>> error;
  Published<bool> isBusy;
  Published<std::optional<double>> progress;
  Published<bool> isLive;
  Published<std::vector<CollectionAttention>> attention;
  Published<bool> alreadyShown;
  Published<std::optional<ImportedPlaylist>> openPlaylist;

  // The roots the import wrote.
  std::function<void(const std::vector<pb::DocumentRef>&)> onImported;
  std::function<void(const QString&)> onFailed;

  void start();
  void stop();
  void handle(const pb::Event& event);

  bool preview(const std::optional<QString>& path);
  bool importPreviewed();
  bool cancel();
  void toggleAlreadyHere();

  [[nodiscard]] bool hasPreview() const;
  [[nodiscard]] bool canImport() const;
  [[nodiscard]] std::optional<QString> hint() const;
  [[nodiscard]] bool canCancel() const;
  [[nodiscard]] std::vector<CollectionPreviewRow> changes() const;
  [[nodiscard]] std::vector<CollectionPreviewRow> alreadyHere() const;
  [[nodiscard]] QString alreadyHereLine() const;
  [[nodiscard]] QString alreadyToggleTitle() const;
  [[nodiscard]] QString headline() const;
  [[nodiscard]] QString importTitle() const;
  [[nodiscard]] QString chipText() const;
  [[nodiscard]] const std::optional<QString>& previewedPath() const { return path_(); }

 private:
  std::optional<pb::Response> send(pb::Request request);

  CoreClient& core_;
  Connection subscription_;
  Published<std::optional<QString>> path_;
  QString rootPlaylistName_;
  std::uint64_t job_ = 0;
  std::vector<pb::DocumentRef> roots_;
};

}  // namespace qlm
