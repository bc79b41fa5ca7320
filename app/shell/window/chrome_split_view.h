// The row of columns that a mode shows, with dividers that the operator drags. The columns of the
// other mode stay built and hidden, so switching costs one layout. Main thread only.
#pragma once

#include <array>
#include <map>
#include <optional>

#include <QPointer>

#include "app/shell/window/placing_view.h"
#include "models/chrome/column_widths.h"

namespace qlm {

class ChromeSplitView final : public PlacingView {
 public:
  static constexpr int dividerThickness = 8;

  // The store must outlive the view.
  ChromeSplitView(std::map<ChromeRegion, QWidget*> columns, ColumnWidthStore& store);

  [[nodiscard]] QWidget* columnOf(ChromeRegion region) const { return columns_.at(region); }
  void setMode(WindowMode mode);
  // A view laid over the editor's two columns in the editor mode, or over the navigator too; null
  // takes it away. It is the split view's child from then on.
  void setCover(QWidget* cover);
  [[nodiscard]] QWidget* cover() const { return cover_; }
  void setCoverReachesNavigator(bool reaches);

 private:
  void placeChildren() override;
  [[nodiscard]] int restingWidth(ChromeRegion region) const;
  [[nodiscard]] std::map<ChromeRegion, int> columnWidths() const;
  void moveDivider(std::size_t index, int position);
  void resetDivider(std::size_t index);

  void showColumns();
  void placeCover();

  const std::map<ChromeRegion, QWidget*> columns_;
  QPointer<QWidget> cover_;
  bool coverReachesNavigator_ = false;
  ColumnWidthStore& store_;
  std::array<QWidget*, 2> dividers_{};
  WindowChromeModel chrome_;
  // The navigator's width in the console, which it keeps in the editor until it is dragged there.
  int arrivingNavigatorWidth_ = 0;
};

}  // namespace qlm
