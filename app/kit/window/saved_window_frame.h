// Puts a window back where it was last time, on the screens that are there now. Main thread only.
#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace qlm {
class Preferences;
}

namespace qlm::ui::SavedWindowFrame {

// Stored as eight numbers: the window's rectangle, then the usable part of its screen.
struct Saved {
  QRect window;
  QRect screen;

  [[nodiscard]] static std::optional<Saved> parse(const QString& text);
  [[nodiscard]] QString text() const;
};

// No larger than the bounds, and inside them.
[[nodiscard]] QRect clamp(const QRect& rect, const QRect& bounds);

// The restored size at the saved corner, if the saved screen is still among these usable areas;
// otherwise `restored` as it is.
[[nodiscard]] QRect frame(const QString& saved, const QRect& restored, const std::vector<QRect>& screens);

// Restores the window, which is not yet shown, and saves its frame under the key whenever it moves.
// Answers whether there was a frame to restore. The preferences must outlive the window.
bool remember(QWidget* window, Preferences& preferences, const QString& key);

}  // namespace qlm::ui::SavedWindowFrame
