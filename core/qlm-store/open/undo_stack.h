// One document's undo history. It lives in memory only, and its document's lock guards it.
#pragma once

#include <deque>

#include "core/qlm-store/edit/apply.h"

namespace qlm_store {

// What a shell shows of a history. A label is empty at depth zero.
struct UndoState {
  std::string next_undo_label;
  std::string next_redo_label;
  std::uint32_t undo_depth = 0;
  std::uint32_t redo_depth = 0;

  bool is_empty() const { return undo_depth == 0 && redo_depth == 0; }
  bool operator==(const UndoState&) const = default;
};

struct UndoStep {
  std::string label;
  edit::AppliedBatch batch;
  // Empty never merges.
  std::string coalesce_key;
  std::uint64_t at_ns = 0;
};

class UndoStack {
 public:
  static constexpr std::size_t max_steps = 200;
  static constexpr std::uint64_t merge_window_ns = 500'000'000;

  // Drops whatever could be redone. A step that soon follows one with the same key merges into it.
  void push(UndoStep step);

  // Null when there is none.
  const UndoStep* next_undo() const;
  const UndoStep* next_redo() const;
  // Each is called once that step has been applied.
  void undone();
  void redone();

  UndoState state() const;

 private:
  bool merges(const UndoStep& step) const;

  std::deque<UndoStep> steps_;
  // How many steps, from the oldest, are applied.
  std::size_t cursor_ = 0;
  bool merge_open_ = false;
};

}  // namespace qlm_store
