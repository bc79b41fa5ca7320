// The dock's list of every media file: searched by the engine, filtered here, and fired to air. The
// application owns it and reloads it when the catalogue changes. Main thread only.
#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "models/media/media_import.h"
#include "models/media/media_row.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;
class ToastModel;

enum class MediaDeckFilter : std::uint8_t { all, stills, videos, audio, attention };

class MediaDeckModel final : public QObject {
 public:
  explicit MediaDeckModel(CoreClient& core) : core_(core) {}

  // Where firing a file that cannot go on air says so. It must outlive the model.
  ToastModel* toast = nullptr;

  // The files that the filter admits, in the engine's order.
  Published<std::vector<MediaRow>> rows;
  // Why no tile shows; empty while some do.
  Published<QString> placeholder;
  Published<MediaDeckFilter> filter;
  Published<QString> query;
  // The last refusal or problem.
  Published<std::optional<QString>> notice;
  Published<int> attentionCount;

  // The attention chip is offered only while some file needs it.
  [[nodiscard]] std::vector<MediaDeckFilter> chips() const;
  [[nodiscard]] QString chipLabel(MediaDeckFilter chip) const;
  // Among the tiles.
  [[nodiscard]] std::optional<MediaRow> shownRow(std::uint64_t media) const;

  void reload();
  void setQuery(const QString& text);
  // Reloads even when the search has not changed.
  void reset(const QString& text);
  void setFilter(MediaDeckFilter chip);
  // Widens the search and the filter if they hide the first imported file. Answers whether it shows.
  bool showImported(const MediaImportResult& imported);
  bool fire(std::uint64_t media);

 private:
  void applyFilter();
  [[nodiscard]] QString emptyReason() const;
  void explainHeldBack(const MediaRow& row);

  CoreClient& core_;
  std::vector<MediaRow> listed_;
};

// The last tile of a deck, which invites an import.
namespace MediaImportTile {

inline const QString title = "Import or drop files";

[[nodiscard]] inline bool isShown(const QString& query, bool canImport) {
  return canImport && query.trimmed().isEmpty();
}

}  // namespace MediaImportTile

}  // namespace qlm
