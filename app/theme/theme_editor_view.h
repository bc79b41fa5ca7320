// The theme editor page, laid over the console: the themes list, the canvas column with its bar,
// banners, canvas and strip, and the panel of the theme or of its selected role. The host owns the
// page's keys. The models must outlive it. Main thread only.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/published.h"

namespace qlm {

class ThemeEditorModel;
class SavedTransitionsModel;
class MediaThumbnailLoader;

// How much of the sample control the canvas column's bar has room for.
enum class BarTier : std::uint8_t { full, compact, menu };

// Below this width the themes list is left out.
inline constexpr int themesListShownFrom = 882;

class ThemeEditorHost final : public QWidget {
 public:
  ThemeEditorHost(ThemeEditorModel& model, SavedTransitionsModel* saved, MediaThumbnailLoader* thumbnails);

  // The page asks to be closed.
  std::function<void()> onClose;
  // Escape that no selection used up.
  std::function<void()> onCancel;
  // The least until the first layout says how wide the page is.
  Published<BarTier> barTier{BarTier::menu};

  // Escape on the page: a field being typed in is put back, else the role is let go, else it closes.
  void escape();
  // The arrows, while the host itself has the keyboard. Answers whether it took the key.
  bool nudgeKey(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ThemeEditorModel& model_;
  QWidget* list_ = nullptr;
};

}  // namespace qlm
