// The theme library as the editor lists it: every theme the engine holds, the built-ins first, in
// groups by kind, with a selection, making, duplicating, renaming, a delete that is armed before it
// is confirmed, and themes gathered for export. It keeps no document: it reloads when the engine
// says the library changed. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/theme/theme_values.h"
#include "platform/published.h"
#include "platform/work_queue.h"

namespace qlm {

using ThemeSummary = pb::ListThemesResponse::ThemeSummary;
using ThemeUser = pb::ListThemesResponse::ThemeUser;

struct ThemeGroup {
  pb::ThemeKind kind = pb::THEME_KIND_PRESENTATION;
  QString heading;
  std::vector<std::uint64_t> themes;

  bool operator==(const ThemeGroup&) const = default;
};

class ThemesListModel final : public QObject {
 public:
  static inline const QString heading = "Themes";
  static inline const QString untitledName = "Untitled theme";
  static inline const QString newTitle = "New";
  static inline const QString deleteTitle = "Delete";
  static inline const QString duplicateTitle = "Duplicate";
  static inline const QString renameTitle = "Rename";
  static inline const QString exportTitle = "Export…";
  static inline const QString doneTitle = "Done";
  static inline const QString builtInSubtitle = "Built-in";
  static inline const QString unusedSubtitle = "Not used yet";
  static inline const QString incompleteSubtitle = "Not every use could be read";
  static inline const QString builtInDeleteReason = "Built-ins can't be deleted. Duplicate one to make your own.";
  static inline const QString incompleteDeleteReason =
      "Some playlists, songs or shows could not be read, so this theme may be in use.";
  static constexpr pb::ThemeKind kinds[] = {pb::THEME_KIND_PRESENTATION, pb::THEME_KIND_STAGE};

  // With a queue, the reloads that the library's changes bring read the list there: with every
  // theme's users, that reading takes as long as reading every playlist, song and show.
  explicit ThemesListModel(CoreClient& core, WorkQueue* reads = nullptr) : core_(core), reads_(reads) {}

  RefusalHandler onRefusal;
  // Called when the list selects a theme: the editor opens it.
  std::function<void(std::uint64_t)> openTheme;
  // Receives the ids to export. Without it, nothing exports.
  std::function<void(const std::vector<std::uint64_t>&)> exportThemes;

  Published<std::vector<ThemeSummary>> themes;
  Published<std::uint64_t> selectedID{0};
  Published<std::uint64_t> deleteArmedID{0};
  Published<std::optional<QString>> deleteRefusal;
  Published<bool> usersIncomplete{false};
  Published<bool> renamePending{false};
  Published<std::vector<std::uint64_t>> gatheredExtra;

  // Subscribes once, then reloads. Throws when it cannot subscribe.
  void start();
  [[nodiscard]] bool isStarted() const { return subscription_.isConnected(); }
  // At once, on this thread.
  bool reload();
  // On the queue when there is one; a reload asked for meanwhile follows the one under way.
  void reloadSoon();
  void handle(const pb::Event& event);

  [[nodiscard]] const ThemeSummary* summary(std::uint64_t theme) const;
  [[nodiscard]] std::optional<QString> name(std::uint64_t theme) const;
  [[nodiscard]] bool isBuiltIn(std::uint64_t theme) const;
  [[nodiscard]] std::vector<ThemeGroup> groups() const;
  [[nodiscard]] static QString groupHeading(pb::ThemeKind kind);
  [[nodiscard]] static QString newLabel(pb::ThemeKind kind);
  [[nodiscard]] QString subtitle(const ThemeSummary& theme) const { return subtitle(theme, usersIncomplete()); }
  [[nodiscard]] static QString subtitle(const ThemeSummary& theme, bool usersIncomplete);
  [[nodiscard]] std::optional<QString> deleteBlockedReason(std::uint64_t theme) const;
  [[nodiscard]] QString deleteConfirmQuestion() const;
  [[nodiscard]] bool canDelete() const;
  [[nodiscard]] bool canDuplicate() const { return selectedID() != 0; }
  [[nodiscard]] bool canExport(std::uint64_t theme) const;

  bool select(std::uint64_t theme);
  void noteOpen(std::uint64_t theme);
  void requestRename(std::uint64_t theme);
  void consumeRename();
  // One undoable edit of the stored name; the engine keeps unsaved edits, so the whole theme is
  // never written back.
  bool rename(std::uint64_t theme, const QString& name);

  std::optional<std::uint64_t> make(pb::ThemeKind kind);
  std::optional<std::uint64_t> duplicate(std::uint64_t theme);
  void armDelete(std::uint64_t theme);
  void keepTheme() { deleteArmedID = 0; }
  bool confirmDelete();

  [[nodiscard]] std::vector<std::uint64_t> gathered() const;
  [[nodiscard]] bool isGathered(std::uint64_t theme) const;
  bool toggleGathered(std::uint64_t theme);
  void clearGathered();
  [[nodiscard]] bool showsGatherBar() const { return gathered().size() > 1; }
  [[nodiscard]] QString gatheredText() const;
  [[nodiscard]] QString exportGatheredTitle() const;
  void exportOne(std::uint64_t theme) const;
  void exportGathered() const;

 private:
  void takeSelection(std::uint64_t theme);
  [[nodiscard]] static pb::ListThemesRequest listRequest();
  void take(const pb::ListThemesResponse& answer, std::uint64_t number);

  CoreClient& core_;
  WorkQueue* reads_;
  // Numbers the reads, so that an older answer never replaces a newer one.
  std::uint64_t asked_ = 0;
  std::uint64_t taken_ = 0;
  bool isReading_ = false;
  bool readAgain_ = false;
  Connection subscription_;
  std::uint64_t selectWhenListed_ = 0;
};

}  // namespace qlm
