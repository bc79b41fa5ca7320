// The choice of one media file for a place that takes media, such as a theme's background. The editor
// that opens a picker makes a model for it, calls `reload` and drops it afterwards. Main thread only.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "models/client/refusal.h"
#include "models/media/media_row.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;
class WorkQueue;

enum class MediaPickerTab : std::uint8_t { all, images, videos, audio };
[[nodiscard]] QString label(MediaPickerTab tab);

// A file whose import is on its way.
struct MediaPickerPending {
  std::uint64_t id = 0;
  QString path;

  [[nodiscard]] QString name() const { return MediaRow::displayName(path); }
  bool operator==(const MediaPickerPending&) const = default;
};

struct MediaPick {
  std::uint64_t media = 0;
  pb::MediaItem::MediaKind kind{};

  [[nodiscard]] bool isVideo() const { return kind == pb::MediaItem::MEDIA_KIND_VIDEO; }
  bool operator==(const MediaPick&) const = default;
};

class MediaPickerModel final : public QObject {
 public:
  using Kinds = std::vector<pb::MediaItem::MediaKind>;

  struct Options {
    QString title;
    // What the place accepts; none stands for every kind.
    Kinds kinds;
    // The file that the place uses now; 0 for none.
    std::uint64_t committed = 0;
    // Shows a selection in its place; nothing ends the preview.
    std::function<void(std::optional<std::uint64_t>)> preview;
    // Where an import is sent from; null sends it from the calling thread.
    WorkQueue* workQueue = nullptr;
    // Whether the service is on the audience screens.
    std::function<bool()> onWall;
    // Answers whether the place took the file.
    std::function<bool(const MediaPick&)> onUse;
  };

  static inline const QString importTitle = "Import…";
  static inline const QString searchPlaceholder = "Search";
  static inline const QString cancelTitle = "Cancel";
  static inline const QString useTitle = "Use";
  static inline const QString noneName = "None";
  static inline const QString dropTitle = "Drop to import";
  static inline const QString missingLabel = "Missing";
  static inline const QString missingHelp = "File missing: relink it in the Media library";
  static inline const QString backgroundTitle = "Background media";
  static inline const QString imageTitle = "Image";
  static inline const QString videoTitle = "Video";
  static inline const QString audioTitle = "Audio";
  static inline const QString previewTag = "Preview";

  MediaPickerModel(CoreClient& core, Options options);

  // Newest first.
  Published<std::vector<MediaRow>> rows;
  Published<MediaPickerTab> tab;
  Published<QString> query;
  Published<std::uint64_t> selected;
  Published<std::optional<QString>> emptyMessage;
  Published<std::optional<QString>> notice;
  // Used or cancelled: it accepts nothing more.
  Published<bool> isFinished;
  Published<std::vector<MediaPickerPending>> pending;

  [[nodiscard]] const QString& title() const { return options_.title; }
  [[nodiscard]] bool showsTabs() const { return options_.kinds.size() > 1; }
  [[nodiscard]] std::vector<MediaPickerTab> tabs() const;
  [[nodiscard]] QStringList importExtensions() const;
  [[nodiscard]] bool canImport() const { return !importExtensions().empty(); }
  // Why no import can be made now.
  [[nodiscard]] std::optional<QString> importHeld() const;
  [[nodiscard]] bool offersImport() const { return canImport() && !importHeld(); }
  [[nodiscard]] bool canUse() const;
  [[nodiscard]] static bool isPickable(const MediaRow& row);

  void reload();
  void setTab(MediaPickerTab chosen);
  void setQuery(const QString& text);
  // Answers whether the tile is now selected.
  bool select(std::uint64_t media);
  bool use();
  void cancel();
  // Both answer whether an import was started. A drop keeps only the files that the place accepts.
  bool importFiles(const QStringList& paths);
  bool importDropped(const QStringList& paths);

 private:
  [[nodiscard]] Kinds kindsOf(MediaPickerTab chosen) const;
  [[nodiscard]] const MediaRow* pickableRow(std::uint64_t media) const;
  void landed(const pb::ImportMediaRequest& sent, const Result<pb::ImportMediaResponse>& answer);
  void endPreview();

  CoreClient& core_;
  Options options_;
  bool isPreviewing_ = false;
  std::uint64_t lastPendingId_ = 0;
};

}  // namespace qlm
