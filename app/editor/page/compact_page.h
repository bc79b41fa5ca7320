// The frame that every editor page shares: a header that stays put, a rule, and the body in a centred
// reading column whose margins shrink with the page. Main thread only.
#pragma once

#include <functional>

#include "app/kit/view/view.h"
#include "models/editor/page/page_values.h"

namespace qlm {

class EditorPageDocument;

struct CompactPageParts {
  // Given a line 26 high; set it in `pageTitleFont`.
  QWidget* title = nullptr;
  // The chips under the title.
  QWidget* lines = nullptr;
  // Fills the reading column and does its own scrolling.
  QWidget* body = nullptr;
  // In place of `body`, for one that draws in the margins: it is made wider by `gutter` on each side.
  std::function<QWidget*(const Published<int>& gutter)> bodyWithGutter;
};

inline constexpr ui::Font pageTitleFont{20, ui::Weight::bold};

ui::View compactEditorPage(ui::Value<EditorPageKind> kind, const CompactPageParts& parts);
// The same, with the document's save failure banner over its foot.
ui::View compactDocumentPage(EditorPageDocument& document, const CompactPageParts& parts);

}  // namespace qlm
