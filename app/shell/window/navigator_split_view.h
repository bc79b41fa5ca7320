// The navigator column: the service list over the library, with a divider whose place is remembered
// for each mode. Main thread only; the store and the mode outlive it.
#pragma once

#include "app/shell/window/placing_view.h"
#include "models/chrome/column_widths.h"

namespace qlm {

class NavigatorSplitView final : public PlacingView {
 public:
  NavigatorSplitView(QWidget* top, QWidget* bottom, ColumnWidthStore& store,
                     const Published<WindowMode>& mode);

 private:
  void placeChildren() override;
  void setRatio(std::optional<double> ratio);
  [[nodiscard]] int availableHeight() const;

  QWidget* top_;
  QWidget* bottom_;
  QWidget* divider_;
  ColumnWidthStore& store_;
  const Published<WindowMode>& mode_;
};

}  // namespace qlm
