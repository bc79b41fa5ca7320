// The one layout behind rows, columns, overlays, flows and grids. Main thread only.
//
// A child gets the size that it asks for. Expanding children share what is left, and spacers take
// it only when nothing else expands. When there is too little room the largest children give way
// first, each down to its minimum.
#pragma once

#include <QLayout>
#include <map>
#include <optional>
#include <vector>

#include "app/kit/view/element.h"

namespace qlm::ui {

enum class Align { automatic, start, center, end, fill, baseline };

enum class Arrangement {
  row,
  column,
  overlay,
  flow,  // Wraps like words.
  grid,  // Equal columns.
  slot,  // One child, or none, in which case it takes no room and no spacing.
};

struct StackOptions {
  int spacing = 0;
  Insets padding;
  // Across the stack. A row centres and a column starts at the left unless told otherwise. For an
  // overlay, whose layers are centred, this is the horizontal rule and `justify` the vertical one.
  Align align = Align::automatic;
  // Along the stack, when it has room to spare.
  Align justify = Align::automatic;
  std::optional<int> lineSpacing;  // Between the lines of a flow or a grid; `spacing` if unset.
  int columns = 0;                 // Of a grid; at 0, as many as `minColumnWidth` allows.
  int minColumnWidth = 100;
};

struct StackChild;

class StackLayout final : public QLayout {
 public:
  StackLayout(QWidget* owner, Arrangement arrangement, const StackOptions& options);
  ~StackLayout() override;

  // Adopts the widget and shows it, unless it was hidden on purpose.
  void append(QWidget* widget);
  void prepend(QWidget* widget);
  // Makes these the children, in this order. Children that are left out must have been retired.
  void setWidgets(const std::vector<QWidget*>& widgets);
  void setOptions(const StackOptions& options);
  [[nodiscard]] const StackOptions& options() const { return options_; }
  [[nodiscard]] Arrangement arrangement() const { return arrangement_; }
  void setArrangement(Arrangement arrangement) { arrangement_ = arrangement; }
  [[nodiscard]] std::optional<int> firstBaseline() const;

  void addItem(QLayoutItem* item) override;
  [[nodiscard]] int count() const override { return int(items_.size()); }
  [[nodiscard]] QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  void invalidate() override;
  [[nodiscard]] QSize sizeHint() const override { return measures().hint; }
  [[nodiscard]] QSize minimumSize() const override { return measures().minimum; }
  [[nodiscard]] Qt::Orientations expandingDirections() const override { return measures().expands; }
  [[nodiscard]] bool hasHeightForWidth() const override { return measures().wraps; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] int minimumHeightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Measures {
    QSize hint{0, 0};
    QSize minimum{0, 0};
    Qt::Orientations expands;
    bool wraps = false;
    std::optional<Placement> slotted;  // That of a slot's content.
  };

  [[nodiscard]] std::vector<StackChild> shownChildren() const;
  [[nodiscard]] const Measures& measures() const;
  [[nodiscard]] int heightNeeded(int width, bool squeezed) const;

  Arrangement arrangement_;
  StackOptions options_;
  std::vector<QLayoutItem*> items_;
  mutable std::optional<Measures> measures_;
  mutable std::map<std::pair<int, bool>, int> heights_;
};

}  // namespace qlm::ui
