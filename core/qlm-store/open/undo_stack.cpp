/*
 * Keeps the steps in one deque, where cursor_ parts the applied ones from those undone. The owner
 * takes next_undo or next_redo, applies it, and only then calls undone or redone to move the
 * cursor.
 */
#include "core/qlm-store/open/undo_stack.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"

namespace qlm_store {

// merge_open_ is true only after a push with no undo since, so steps_ is not empty when back() is
// read.
bool UndoStack::merges(const UndoStep& step) const {
  return merge_open_ && !step.coalesce_key.empty() && step.coalesce_key == steps_.back().coalesce_key &&
         qlm_base::saturating_sub(step.at_ns, steps_.back().at_ns) <= merge_window_ns;
}

void UndoStack::push(UndoStep step) {
  steps_.resize(cursor_);
  if (merges(step)) {
    UndoStep& top = steps_.back();
    std::ranges::move(step.batch.forward, std::back_inserter(top.batch.forward));
    std::ranges::move(step.batch.inverse, std::back_inserter(top.batch.inverse));
    // The window runs from the latest edit, so steady typing can merge for longer than 500 ms.
    top.at_ns = step.at_ns;
    return;
  }
  steps_.push_back(std::move(step));
  // The 201st step pushes out the oldest, and the cursor stays at 200.
  if (steps_.size() > max_steps) steps_.pop_front();
  cursor_ = steps_.size();
  merge_open_ = true;
}

const UndoStep* UndoStack::next_undo() const { return cursor_ > 0 ? &steps_[cursor_ - 1] : nullptr; }

const UndoStep* UndoStack::next_redo() const { return cursor_ < steps_.size() ? &steps_[cursor_] : nullptr; }

void UndoStack::undone() {
  --cursor_;
  merge_open_ = false;
}

void UndoStack::redone() { ++cursor_; }

UndoState UndoStack::state() const {
  const auto label_of = [](const UndoStep* step) { return step ? step->label : std::string(); };
  return {label_of(next_undo()), label_of(next_redo()), static_cast<std::uint32_t>(cursor_),
          static_cast<std::uint32_t>(steps_.size() - cursor_)};
}

}  // namespace qlm_store
