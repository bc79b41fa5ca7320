// The library's named transitions. Taking one copies it, so nothing refers back to this list. The
// application owns the model; main thread only.
#pragma once

#include <functional>

#include <QObject>
#include <vector>

#include "models/client/core_client.h"
#include "models/transitions/transition_pick.h"
#include "platform/published.h"

namespace qlm {

struct SavedTransitionRow {
  std::uint64_t id = 0;
  QString name;
  TransitionPick pick;
  bool operator==(const SavedTransitionRow&) const = default;
};

class SavedTransitionsModel final : public QObject {
 public:
  // Exports one saved transition, by id and name. Without it the item is left out.
  std::function<void(std::uint64_t, const QString&)> exportTransition;
  static inline const QString savedHeading = "Saved";
  static inline const QString saveAsTitle = "Save as…";
  static inline const QString renameTitle = "Rename";
  static inline const QString deleteTitle = "Delete";

  // "Push left, 0.25s"
  [[nodiscard]] static QString defaultName(const TransitionPick& pick);
  [[nodiscard]] static bool isCurrent(const SavedTransitionRow& row, const TransitionPick& pick) {
    return row.pick.runsLike(pick);
  }

  explicit SavedTransitionsModel(CoreClient& core) : core_(core) {}

  // By name. A change shows here once the engine has announced it.
  Published<std::vector<SavedTransitionRow>> saved;
  RefusalHandler onRefusal;

  void start();
  void stop() { subscription_.disconnect(); }
  bool reload();

  // Answers the new id, or 0. A blank name stands for the default one.
  std::uint64_t save(const TransitionPick& pick, const QString& name = {});
  // False, with nothing sent, for an unknown id and for a blank or unchanged name.
  bool rename(std::uint64_t id, const QString& name);
  bool remove(std::uint64_t id);

 private:
  [[nodiscard]] const pb::SavedTransition* findStored(std::uint64_t id) const;
  Result<pb::UpsertTransitionResponse> write(pb::SavedTransition transition, const QString& name);

  CoreClient& core_;
  Connection subscription_;
  // A pick only approximates these, so a rename must not go through it.
  pb::ListTransitionsResponse stored_;
};

}  // namespace qlm
