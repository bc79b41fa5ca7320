// Holds an editor page and takes its undo, redo and trash keys before any control does, wherever in
// the window the keyboard is. It takes none while it is hidden or disabled. Main thread only.
#pragma once

#include <functional>

#include "app/kit/layout/stacks.h"

namespace qlm {

class EditorPageModel;

class EditorKeyView : public ui::Stack {
 public:
  // The page must outlive the view.
  EditorKeyView(EditorPageModel& page, QWidget* content);

  // Asked on the undo key while the page is empty; answers whether it undid anything.
  std::function<bool()> onUndoWithNothingOpen;
  // While an overlay lies over the page, its keys are not the page's.
  bool isCovered = false;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  bool takeKey(const QKeyEvent& key);

  EditorPageModel& page_;
  bool tookKey_ = false;
};

}  // namespace qlm
