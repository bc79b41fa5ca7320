// Views that arrange other views. Main thread only.
//
//   row({.spacing = 8, .padding = {10, 6}}, icon("song"), text(title), spacer(), button("Add"))
//
// A child is a view, a widget, a vector of either, or nothing (`nullptr`).
#pragma once

#include <ranges>

#include "app/kit/layout/stack_layout.h"
#include "app/kit/view/view.h"

namespace qlm::ui {

class Stack : public Element {
 public:
  explicit Stack(Arrangement arrangement = Arrangement::slot, const StackOptions& options = {});

  [[nodiscard]] StackLayout& stack() const { return *stack_; }

  void add(QWidget* child) { stack_->append(child); }

  template <std::ranges::range Children>
  void add(const Children& children) {
    for (const auto& child : children) add(child);
  }

  // Retires the children and adds this one instead.
  void replaceContent(QWidget* content);

 private:
  StackLayout* stack_;
};

template <class T>
concept StackContent =
    std::convertible_to<T, QWidget*> || std::convertible_to<std::ranges::range_value_t<T>, QWidget*>;

template <Arrangement arrangement>
struct StackBuilder {
  ViewOf<Stack> operator()(const StackOptions& options, const StackContent auto&... children) const {
    auto* stack = new Stack(arrangement, options);
    (stack->add(children), ...);
    return stack;
  }

  ViewOf<Stack> operator()(const StackContent auto&... children) const {
    return (*this)(StackOptions{}, children...);
  }
};

inline constexpr StackBuilder<Arrangement::row> row;
inline constexpr StackBuilder<Arrangement::column> column;
// Layers from back to front, centred unless placed with `.at()`.
inline constexpr StackBuilder<Arrangement::overlay> overlay;
inline constexpr StackBuilder<Arrangement::flow> flow;
inline constexpr StackBuilder<Arrangement::grid> grid;

// A surface that its content fills; also gives a plain widget the modifiers.
ViewOf<Stack> box(QWidget* content);
// An empty surface: size and fill it.
View box();
// Takes all the room on offer and centres the content in it.
ViewOf<Stack> centered(QWidget* content);

View spacer(int minimum = 0);
// A fixed space along a row or a column.
View gap(int size);
// A hairline across a row or a column.
View divider(QColor colour = tokens::borderSubtle);

// One view for each element of a range that does not change: `column(each(tags, tagChip))`.
template <std::ranges::range Items, class Build>
std::vector<QWidget*> each(const Items& items, Build build) {
  std::vector<QWidget*> views;
  for (int index = 0; const auto& item : items) {
    if constexpr (requires { build(item, index); }) {
      views.push_back(build(item, index++));
    } else {
      views.push_back(build(item));
    }
  }
  return views;
}

}  // namespace qlm::ui
