// The arithmetic of a stack: from its children's wishes to their rectangles. For StackLayout only.
#pragma once

#include <span>

#include "app/kit/layout/stack_layout.h"
#include "app/kit/view/element.h"

namespace qlm::ui {

// What one child asks for, with its margins included in every size.
struct StackChild {
  QWidget* widget;
  Placement placement;
  QSize hint, minimum, maximum;
  Qt::Orientations expands;
  bool wraps;

  explicit StackChild(QWidget* child);
  [[nodiscard]] int heightFor(int width, bool squeezed = false) const;
  [[nodiscard]] int baseline(int height) const;
};

struct Arranger {
  Arrangement arrangement;
  const StackOptions& options;
  std::span<const StackChild> children;
  int width;
  std::optional<int> height;  // Unset: as tall as it needs to be.
  bool squeezed = false;      // With no height: as short as it can be.

  [[nodiscard]] std::vector<QRect> arrange() const;

 private:
  [[nodiscard]] std::vector<QRect> row() const;
  [[nodiscard]] std::vector<QRect> column() const;
  [[nodiscard]] std::vector<QRect> layers() const;
  [[nodiscard]] std::vector<QRect> flow() const;
  [[nodiscard]] std::vector<QRect> grid() const;
  void alignOnLine(std::span<const StackChild> line, std::span<QRect> rects, int top,
                   std::optional<int> lineHeight, Align fallback) const;
  [[nodiscard]] Align alignOf(const StackChild& child, Qt::Orientation axis, Align rule,
                              Align fallback) const;
  [[nodiscard]] int gaps() const;
};

}  // namespace qlm::ui
