// Views whose content follows the models. Main thread only.
//
// Prefer binding a property to rebuilding: a rebuild loses focus, scroll positions and open
// popovers. Only `rebuild` follows what its builder reads; the others build untracked.
#pragma once

#include <map>

#include "app/kit/layout/stacks.h"

namespace qlm::ui {

// Holds one view that can be exchanged, or none, and then takes no room.
class Slot : public Stack {
 public:
  struct Motion {
    MotionTransition transition;
    MotionToken in, out;
  };

  std::optional<Motion> motion;
  void present(QWidget* content);
};

class SlotView : public ViewOf<Slot> {
 public:
  using ViewOf::ViewOf;

  // Animates the coming and going of the content.
  SlotView transition(MotionTransition transition = MotionTransition::fade,
                      MotionToken in = MotionToken::fade, MotionToken out = MotionToken::fade) const;
};

SlotView when(Value<bool> condition, Builder then, Builder otherwise = {});

// Builds again whenever something that the builder itself read has changed.
SlotView rebuild(Builder build);

// Builds again only when the key (a Published, a State or a function) changes its value.
template <class Source, class Build>
SlotView switchOn(Source&& source, Build build) {
  using Key = std::decay_t<std::invoke_result_t<Source&>>;
  auto* slot = new Slot;
  ui::bind(slot, Value<Key>(source), [slot, build, shown = std::optional<Key>()](Key key) mutable {
    if (shown && knownEqual(*shown, key)) return;
    slot->present(build(shown.emplace(std::move(key))));
  });
  return slot;
}

// Hands the builder whether the pointer is over the view that it builds.
View hoverable(const std::function<QWidget*(const Published<bool>& hovered)>& build);

// Hands the builder the size of all the room on offer, which the view takes.
View measured(const std::function<QWidget*(const Published<QSize>& size)>& build);

// Keeps one child in `stack` for each item: `forEach(column({.spacing = 4}), model.rows, &Row::id,
// [](const Row& row) { ... })`. A child lives as long as its key. If the builder takes the item, the
// child is rebuilt when the item changes; if it takes a `const Published<Item>&`, the child stays
// and follows that. With no items the stack takes no room. For long lists use `rowList`.
template <class Source, class KeyOf, class Build>
ViewOf<Stack> forEach(ViewOf<Stack> stack, Source&& source, KeyOf keyOf, Build build) {
  using Items = std::decay_t<std::invoke_result_t<Source&>>;
  using Item = std::ranges::range_value_t<Items>;
  using Key = std::decay_t<std::invoke_result_t<KeyOf&, const Item&>>;
  constexpr bool rebuilds = std::invocable<Build&, const Item&>;
  struct Child {
    std::shared_ptr<Published<Item>> item;
    QWidget* widget;
  };

  const auto makeChild = [build](const Item& item) mutable {
    Child child{std::make_shared<Published<Item>>(item), nullptr};
    if constexpr (rebuilds) {
      child.widget = build(child.item->get());
    } else {
      child.widget = build(std::as_const(*child.item));
    }
    if (child.widget) keepAlive(child.widget, child.item);
    return child;
  };
  ui::bind(stack.get(), Value<Items>(source),
           [=, makeChild = makeChild, children = std::multimap<Key, Child>()](Items items) mutable {
             auto previous = std::exchange(children, {});
             std::vector<QWidget*> widgets;
             for (const Item& item : items) {
               const Key key = std::invoke(keyOf, item);
               const auto known = previous.lower_bound(key);
               const bool stays = known != previous.end() && known->first == key &&
                                  (!rebuilds || knownEqual(known->second.item->get(), item));
               const Child child = stays ? previous.extract(known).mapped() : makeChild(item);
               if (stays && !rebuilds) child.item->set(item);
               children.emplace(key, child);
               widgets.push_back(child.widget);
             }
             for (const auto& [key, child] : previous) retire(child.widget);
             stack->stack().setWidgets(widgets);
           });
  stack->placement.collapsesWhenEmpty = true;
  return stack;
}

}  // namespace qlm::ui
