/*
 * Computes the rectangles of a stack's children for a row, column, flow, grid or pile of layers.
 * Each widget is first reduced to a StackChild holding its sizes and its readiness to expand, and
 * arrange() picks the method. Rows and columns turn the children into claims, which distribute()
 * fits to the room along the stack; rows, flows and grids leave heights and vertical places to
 * alignOnLine(). Widths are settled before heights, since the height of wrapped text depends on
 * its width. The rectangles include the margins, and no widget is moved here.
 */
#include "app/kit/layout/arranger.h"

#include <numeric>

namespace qlm::ui {
namespace {

// One child's wishes along the stack.
struct Claim {
  int wish, least, most;
  int weight;  // Above 0 when it expands.
  bool isSpacer;
};

int total(const std::vector<int>& sizes) { return std::reduce(sizes.begin(), sizes.end()); }

// The largest level at which the sizes still fit the room, with the odd pixels handed out.
std::vector<int> fillToLevel(const std::vector<Claim>& claims, int room,
                             const std::function<int(const Claim&, int)>& sizeAt) {
  // The search below relies on sizes that never shrink as the level rises.
  const auto sizesAt = [&](int level) {
    std::vector<int> sizes;
    for (const auto& claim : claims) sizes.push_back(sizeAt(claim, level));
    return sizes;
  };
  // Rounding the middle up lets low advance when two levels are left; rounding down would loop for
  // ever. Level 0 is accepted untested, so the result exceeds the room when even the smallest
  // sizes do not fit.
  int low = 0;
  for (int high = std::max(room, 0); low < high;) {
    const int middle = (low + high + 1) / 2;
    if (total(sizesAt(middle)) <= room) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  auto sizes = sizesAt(low);
  // Spare pixels go to the first claims, each up to its size one level higher. Three equal claims
  // in a room of 100 stop at level 33 and become 34, 33 and 33. Claims that cannot grow take
  // nothing, so room may be left over.
  const auto above = sizesAt(low + 1);
  int spare = room - total(sizes);
  for (std::size_t index = 0; index < sizes.size() && spare > 0; ++index) {
    const int extra = std::min(spare, above[index] - sizes[index]);
    sizes[index] += extra;
    spare -= extra;
  }
  return sizes;
}

std::vector<int> distribute(const std::vector<Claim>& claims, int room) {
  int wanted = 0, expandable = 0;
  for (const auto& claim : claims) {
    wanted += claim.weight > 0 ? claim.least : claim.wish;
    // Capped at the room, so that an unlimited maximum counts as filling it and the sum stays
    // small.
    if (claim.weight > 0 && !claim.isSpacer) expandable += std::min(claim.most, room) - claim.least;
  }
  if (wanted > room) {
    // Too little room: a common ceiling comes down, so the largest wishes shrink first. Wishes of
    // 100, 40 and 60 with leasts of 20 in a room of 150 become 55, 40 and 55.
    return fillToLevel(claims, room, [](const Claim& claim, int level) {
      return claim.isSpacer ? claim.least : std::clamp(level, claim.least, std::max(claim.least, claim.wish));
    });
  }
  // Spacers grow only when the expanding children cannot fill the room even at their maximum.
  // Otherwise those share it by weight: beside a fixed 60 in a room of 300, weights 1 and 2 get 80
  // and 160.
  const bool spacersGrow = wanted + expandable < room;
  return fillToLevel(claims, room, [=](const Claim& claim, int level) {
    if (claim.weight == 0) return claim.wish;
    if (claim.isSpacer) return spacersGrow ? std::max(claim.least, level) : claim.least;
    return spacersGrow ? claim.most
                       : std::clamp(level * claim.weight, claim.least, std::max(claim.least, claim.most));
  });
}

// The other alignments start at 0. A negative spare lets a centred child stick out on both sides:
// -10 gives -5.
int offsetFor(Align align, int spare) {
  if (align == Align::center) return spare / 2;
  return align == Align::end ? spare : 0;
}

int widthWithin(const StackChild& child, int room, Align align) {
  const bool fills = align == Align::fill || child.expands.testFlag(Qt::Horizontal);
  // The minimum wins over the room, so a child may be wider than a narrow stack.
  return std::max(child.minimum.width(), std::min(room, fills ? child.maximum.width() : child.hint.width()));
}

int heightWithin(const StackChild& child, int width, int room, Align align) {
  const bool fills = align == Align::fill || child.expands.testFlag(Qt::Vertical);
  const int wish = fills ? child.maximum.height() : child.heightFor(width);
  // A child that is too tall is cut to the room, but not below its squeezed height.
  return wish <= room ? wish : std::max(room, child.heightFor(width, true));
}

int weightOf(const StackChild& child, Qt::Orientation axis) {
  if (!child.expands.testFlag(axis) && !child.placement.isSpacer) return 0;
  const auto policy = child.widget->sizePolicy();
  // A stretch of 0, which is Qt's default, counts as 1, so that the child still gets a share.
  return std::max(1, axis == Qt::Horizontal ? policy.horizontalStretch() : policy.verticalStretch());
}

int bottomOf(std::span<const QRect> rects) {
  int bottom = 0;
  // QRect::bottom() would be one less than this sum.
  for (const auto& rect : rects) bottom = std::max(bottom, rect.y() + rect.height());
  return bottom;
}

}  // namespace

StackChild::StackChild(QWidget* child) : widget(child) {
  if (const auto* element = dynamic_cast<const Element*>(child)) placement = element->placement;
  const auto policy = child->sizePolicy();
  const auto own = child->minimumSize();
  // A widget without a size hint reports -1, which is raised to 0 here. An explicit minimum size
  // comes last and so wins over the hint.
  hint = child->sizeHint().expandedTo({0, 0}).boundedTo(child->maximumSize()).expandedTo(own);
  minimum = child->minimumSizeHint().boundedTo(hint).expandedTo({0, 0});
  if (own.width() > 0) minimum.setWidth(own.width());
  if (own.height() > 0) minimum.setHeight(own.height());
  if (placement.isRigid || policy.horizontalPolicy() == QSizePolicy::Fixed) minimum.setWidth(hint.width());
  maximum = child->maximumSize();

  expands = policy.expandingDirections();
  // A widget with a Preferred policy expands when its layout does, so an expanding grandchild is
  // not held back by a plain container.
  if (const auto* layout = child->layout()) {
    const auto inner = layout->expandingDirections();
    if (policy.horizontalPolicy() == QSizePolicy::Preferred) expands |= inner & Qt::Horizontal;
    if (policy.verticalPolicy() == QSizePolicy::Preferred) expands |= inner & Qt::Vertical;
  }
  // A fixed size cannot expand. With an aspect ratio the height follows from the width, so it does
  // not expand either.
  if (own.width() == maximum.width()) expands.setFlag(Qt::Horizontal, false);
  if (own.height() == maximum.height() || placement.aspect > 0) expands.setFlag(Qt::Vertical, false);
  wraps = child->hasHeightForWidth() && own.height() != maximum.height();

  // Margins are added last, because the steps above compare the widget's own sizes.
  for (auto* size : {&hint, &minimum, &maximum}) *size = size->grownBy(placement.margin);
}

// Both the width and the result include the margins. With an aspect of 2 and side margins of 8, a
// width of 216 gives 200 / 2 = 100 plus the vertical margins.
int StackChild::heightFor(int width, bool squeezed) const {
  const auto* element = dynamic_cast<const Element*>(widget);
  const int inner = width - placement.margin.left() - placement.margin.right();
  int height = 0;
  if (placement.aspect > 0) {
    height = qRound(inner / placement.aspect);
  } else if (squeezed && element) {
    height = element->minimumHeightFor(inner);
  } else if (wraps) {
    height = widget->heightForWidth(inner);
  } else {
    // These sizes already contain the margins, hence the early return.
    return squeezed ? minimum.height() : hint.height();
  }
  return std::clamp(height, widget->minimumHeight(), widget->maximumHeight()) + placement.margin.top() +
         placement.margin.bottom();
}

int StackChild::baseline(int height) const {
  const auto* element = dynamic_cast<const Element*>(widget);
  const int inner = height - placement.margin.top() - placement.margin.bottom();
  // A plain widget has no known baseline, so its middle stands in.
  return placement.margin.top() + (element ? element->firstBaseline(inner) : inner / 2);
}

std::vector<QRect> Arranger::arrange() const {
  switch (arrangement) {
    case Arrangement::row: return row();
    case Arrangement::column: return column();
    case Arrangement::flow: return flow();
    case Arrangement::grid: return grid();
    case Arrangement::overlay:
    case Arrangement::slot: return layers();
  }
  std::unreachable();
}

// The cast to int comes before the subtraction, which would wrap around for an unsigned size of 0.
int Arranger::gaps() const { return options.spacing * std::max(0, int(children.size()) - 1); }

// The child's own wish comes before the stack's rule, and the fallback counts only when the rule
// is automatic. The mask keeps an alignment on one axis from affecting the other.
Align Arranger::alignOf(const StackChild& child, Qt::Orientation axis, Align rule, Align fallback) const {
  if (child.placement.spansCrossAxis) return Align::fill;
  const auto own = child.placement.alignment &
                   (axis == Qt::Horizontal ? Qt::AlignHorizontal_Mask : Qt::AlignVertical_Mask);
  if (own & (Qt::AlignLeft | Qt::AlignTop)) return Align::start;
  if (own & (Qt::AlignRight | Qt::AlignBottom)) return Align::end;
  if (own & Qt::AlignCenter) return Align::center;
  return rule == Align::automatic ? fallback : rule;
}

// Gives rectangles that have their widths their heights and their places on one line.
void Arranger::alignOnLine(std::span<const StackChild> line, std::span<QRect> rects, int top,
                           std::optional<int> lineHeight, Align fallback) const {
  // The first pass finds the tallest child and the deepest baseline; the second needs both to
  // place the children.
  int tallest = 0, deepestBaseline = 0;
  for (std::size_t index = 0; index < line.size(); ++index) {
    const int own =
        line[index].placement.isSpacer ? 0 : line[index].heightFor(rects[index].width(), squeezed);
    rects[index].setHeight(own);
    tallest = std::max(tallest, own);
    if (options.align == Align::baseline)
      deepestBaseline = std::max(deepestBaseline, line[index].baseline(own));
  }
  const int room = lineHeight.value_or(tallest);
  for (std::size_t index = 0; index < line.size(); ++index) {
    const auto align = alignOf(line[index], Qt::Vertical, options.align, fallback);
    auto& rect = rects[index];
    // A squeezed line keeps the short heights of the first pass, since filling would undo them.
    if (!squeezed && !line[index].placement.isSpacer)
      rect.setHeight(heightWithin(line[index], rect.width(), room, align));
    rect.moveTop(top + (align == Align::baseline ? deepestBaseline - line[index].baseline(rect.height())
                                                 : offsetFor(align, room - rect.height())));
  }
}

std::vector<QRect> Arranger::row() const {
  std::vector<Claim> claims;
  for (const auto& child : children) {
    claims.push_back({child.hint.width(), child.minimum.width(), child.maximum.width(),
                      weightOf(child, Qt::Horizontal), child.placement.isSpacer});
  }
  const auto widths = distribute(claims, width - gaps());
  std::vector<QRect> rects;
  // Something is left to justify only when no child could take up the rest.
  int x = offsetFor(options.justify, std::max(0, width - gaps() - total(widths)));
  for (const int own : widths) {
    rects.emplace_back(x, 0, own, 0);
    x += own + options.spacing;
  }
  alignOnLine(children, rects, 0, height, Align::center);
  return rects;
}

std::vector<QRect> Arranger::column() const {
  std::vector<QRect> rects;
  std::vector<Claim> claims;
  std::vector<int> heights;
  for (const auto& child : children) {
    const auto align = alignOf(child, Qt::Horizontal, options.align, Align::start);
    const int own = widthWithin(child, width, align);
    rects.emplace_back(offsetFor(align, width - own), 0, own, 0);
    heights.push_back(child.heightFor(own, squeezed));
    if (height) {
      // The squeezed height is the least that distribute() may give. Without a set height there is
      // nothing to share out, and the natural heights stand.
      claims.push_back({heights.back(), child.heightFor(own, true), child.maximum.height(),
                        weightOf(child, Qt::Vertical), child.placement.isSpacer});
    }
  }
  if (height) heights = distribute(claims, *height - gaps());
  int y = height ? offsetFor(options.justify, std::max(0, *height - gaps() - total(heights))) : 0;
  for (std::size_t index = 0; index < rects.size(); ++index) {
    rects[index].moveTop(y);
    rects[index].setHeight(heights[index]);
    y += heights[index] + options.spacing;
  }
  return rects;
}

std::vector<QRect> Arranger::layers() const {
  const auto fallback = arrangement == Arrangement::slot ? Align::fill : Align::center;
  std::vector<QRect> rects;
  for (const auto& child : children) {
    const auto across = alignOf(child, Qt::Horizontal, options.align, fallback);
    const auto down = alignOf(child, Qt::Vertical, options.justify, fallback);
    const int own = widthWithin(child, width, across);
    if (height) {
      const int tall = heightWithin(child, own, *height, down);
      rects.emplace_back(offsetFor(across, width - own), offsetFor(down, *height - tall), own, tall);
    } else {
      // Without a height this only measures: alignment is ignored, and a floating child adds no
      // height to the stack.
      rects.emplace_back(0, 0, own, child.placement.isFloating ? 0 : child.heightFor(own, squeezed));
    }
  }
  return rects;
}

std::vector<QRect> Arranger::flow() const {
  std::vector<QRect> rects;
  std::size_t lineStart = 0;
  int x = 0, y = 0;
  const auto endLine = [&] {
    const auto line = std::span(rects).subspan(lineStart);
    alignOnLine(children.subspan(lineStart, line.size()), line, y, {}, Align::center);
    // x includes the gap after the last child, so one spacing is added back: 60 and 70 with gaps
    // of 10 reach 150, and in a width of 200 the spare is 60.
    for (auto& rect : line) rect.translate(offsetFor(options.justify, width - x + options.spacing), 0);
    y = bottomOf(line) + options.lineSpacing.value_or(options.spacing);
    x = 0;
    lineStart = rects.size();
  };
  for (const auto& child : children) {
    const int own = std::min(child.hint.width(), width);
    // A line that is still empty is not ended, so a child as wide as the stack gets a line of its
    // own.
    if (rects.size() > lineStart && x + own > width) endLine();
    rects.emplace_back(x, 0, own, 0);
    x += own + options.spacing;
  }
  endLine();
  return rects;
}

std::vector<QRect> Arranger::grid() const {
  // A last column needs no gap after it, hence the added spacing: a width of 320 with columns of
  // 100 and gaps of 10 gives 330 / 110 = 3.
  const int fitting = (width + options.spacing) / std::max(1, options.minColumnWidth + options.spacing);
  const int columns = options.columns > 0 ? options.columns : std::max(1, fitting);
  // Rounding each edge instead of the column width spreads the odd pixels: three columns in 100
  // with gaps of 10 have edges 0, 36, 73 and 110, so cells of 26, 27 and 27.
  const auto edge = [&](int column) { return (width + options.spacing) * column / columns; };
  std::vector<QRect> rects(children.size());
  int y = 0;
  for (std::size_t start = 0; start < rects.size(); start += columns) {
    const auto line = std::span(rects).subspan(start, std::min<std::size_t>(columns, rects.size() - start));
    for (int column = 0; column < std::ssize(line); ++column) {
      const int cell = edge(column + 1) - edge(column) - options.spacing;
      line[column] = QRect(edge(column), 0, std::min(cell, children[start + column].maximum.width()), 0);
    }
    alignOnLine(children.subspan(start, line.size()), line, y, {}, Align::start);
    y = bottomOf(line) + options.lineSpacing.value_or(options.spacing);
  }
  return rects;
}

}  // namespace qlm::ui
