// Long lists and grids, painted rather than made of widgets. Main thread only.
//
//   rowList<SongRow>({.rowHeight = 44}, model.rows,
//       [&](const SongRow& song) { return ItemInfo{.id = songId(song), .label = song.title,
//                                                  .isSelected = model.selected() == song.id}; },
//       [](ItemPainter& row, const SongRow& song) { row.ground(row.rect); row.text(row.rect, song.title); })
//       .onSelect([&](const SongRow& song) { model.select(song.id); })
//
// Both functions are followed like any binding: what they read refreshes the list.
#pragma once

#include <QPointer>
#include <concepts>
#include <set>

#include "app/kit/lists/item_view.h"
#include "platform/main_queue.h"

namespace qlm::ui {

template <class Item>
class List : public ViewOf<ItemView> {
 public:
  using Items = std::vector<Item>;
  using Describe = std::function<ItemInfo(const Item&)>;
  using Paint = std::function<void(ItemPainter&, const Item&)>;
  using ItemHandler = std::function<void(const Item&)>;

  List(const ItemLayout& layout, Value<Items> items, Describe describe, Paint paint)
      : ViewOf(new ItemView(layout)) {
    handlers().paint = [shown = shown_, paint = std::move(paint)](ItemPainter& item) {
      paint(item, (*shown)[item.index]);
    };
    if (layout.followsEachItem) {
      followEach(std::move(items), std::move(describe));
      return;
    }
    watch(get(), [view = get(), shown = shown_, items = std::move(items), describe = std::move(describe)] {
      *shown = items();
      std::vector<ItemInfo> infos;
      infos.reserve(shown->size());
      for (const auto& item : *shown) infos.push_back(describe(item));
      view->setItems(std::move(infos));
    });
  }

  // Items as tall as this answers at the list's width, for items whose text wraps; a height in the
  // description still wins.
  List measures(std::function<int(const Item&, int width)> height) const {
    handlers().measure = [shown = shown_, height = std::move(height)](int index, int width) {
      return height((*shown)[index], width);
    };
    return *this;
  }

  // The operator chose one item, by pointer or by arrow key.
  List onSelect(ItemHandler handler) const {
    handlers().select = [pick = pickAll(), handler](const std::vector<int>& indexes) {
      if (!indexes.empty()) handler(pick(indexes).front());
    };
    return *this;
  }

  // In place of `onSelect`: Ctrl and Shift make larger selections, and a click below the items none.
  List onSelectMany(std::function<void(const Items&)> handler) const {
    get()->allowsMultipleSelection = true;
    handlers().select = [pick = pickAll(), handler](const std::vector<int>& indexes) {
      handler(pick(indexes));
    };
    return *this;
  }

  // A press and a release without a drag, also on an item that cannot be selected.
  List onItemClick(ItemHandler handler) const {
    handlers().click = [call = withItem(std::move(handler))](int index, const Click&) { call(index); };
    return *this;
  }

  // A double click, or Return on the selection.
  List onActivate(ItemHandler handler) const {
    handlers().activate = withItem(std::move(handler));
    return *this;
  }

  // Null when the pointer is over no item.
  List onItemHover(std::function<void(const Item*)> handler) const {
    handlers().hover = [shown = shown_, handler](int index) {
      handler(index < 0 ? nullptr : &(*shown)[index]);
    };
    return *this;
  }

  List itemMenu(std::function<MenuItems(const Item&)> items) const {
    handlers().menu = withItem(std::move(items));
    return *this;
  }

  // The value that a drag of these items carries; an empty one refuses the drag.
  List drags(std::function<std::any(const Items&)> value) const {
    handlers().drag = [pick = pickAll(), value](const std::vector<int>& indexes) {
      return value(pick(indexes));
    };
    return *this;
  }

  List drops(std::function<DropHint(const DragPayload&, const DropPlace&)> judge,
             std::function<void(const DragPayload&, const DropPlace&)> drop) const {
    handlers().judgeDrop = std::move(judge);
    handlers().drop = std::move(drop);
    get()->acceptItemDrops();
    return *this;
  }

  // The last item is on screen: time for the next page.
  List onReachEnd(Action action) const {
    handlers().reachEnd = std::move(action);
    return *this;
  }

  // Scrolls to the item with this key whenever the key changes; empty for none.
  List reveals(Value<QString> key, bool animated = false) const {
    return set(std::move(key),
               [animated, last = std::make_shared<QString>()](ItemView& view, QString current) {
                 if (std::exchange(*last, current) != current) view.revealItem(current, animated);
               });
  }

  List revealsSelection(bool reveals) const {
    get()->revealsSelection = reveals;
    return *this;
  }

  List animatesChanges() const {
    get()->animatesChanges = true;
    return *this;
  }

  List keepsOwnPictures() const {
    get()->keepsOwnPictures = true;
    return *this;
  }

  // As tall as its items instead of expanding; it scrolls only when given less.
  List fitsContent() const {
    get()->setFitsContent(true);
    return expandX();
  }

 private:
  [[nodiscard]] ItemView::Handlers& handlers() const { return get()->handlers; }

  // Handlers get copies, because what they do may replace the items.
  template <class Handler>
  [[nodiscard]] auto withItem(Handler handler) const {
    return
        [shown = shown_, handler = std::move(handler)](int index) { return handler(Item((*shown)[index])); };
  }

  [[nodiscard]] auto pickAll() const {
    return [shown = shown_](const std::vector<int>& indexes) {
      Items picked;
      for (const int index : indexes) picked.push_back((*shown)[index]);
      return picked;
    };
  }

  // Each description has its own reads: a change to what one item read describes that one again, with
  // the watches at the end of the turn and so before it paints, and only a change to the items
  // themselves describes them all.
  struct Descriptions : std::enable_shared_from_this<Descriptions> {
    Describe describe;
    std::shared_ptr<Items> shown;
    std::vector<std::unique_ptr<ReadTracker>> reads;
    std::set<std::size_t> stale;
    Changes staleness;

    void describeStale(ItemView& view) {
      for (const std::size_t index : std::exchange(stale, {})) {
        if (index >= reads.size()) continue;
        ItemInfo info;
        reads[index]->run([&] { info = describe((*shown)[index]); });
        view.setItem(static_cast<int>(index), std::move(info));
      }
    }

    std::unique_ptr<ReadTracker> readsOf(std::size_t index) {
      return std::make_unique<ReadTracker>([weak = this->weak_from_this(), index] {
        const auto described = weak.lock();
        if (!described) return;
        described->stale.insert(index);
        described->staleness.notify();
      });
    }
  };

  void followEach(Value<Items> items, Describe describe) {
    const auto described = std::make_shared<Descriptions>();
    described->describe = std::move(describe);
    described->shown = shown_;
    const auto followItems = [view = get(), items = std::move(items), described] {
      Descriptions& each = *described;
      Items next = items();
      const Untracked untracked;
      // As many items as before: those that are the same keep their descriptions, and only the others
      // are described and repainted again.
      if constexpr (std::equality_comparable<Item>) {
        if (next.size() == each.shown->size() && each.reads.size() == next.size()) {
          std::vector<std::size_t> changed;
          for (std::size_t index = 0; index < next.size(); ++index) {
            if (!(next[index] == (*each.shown)[index])) changed.push_back(index);
          }
          *each.shown = std::move(next);
          for (const std::size_t index : changed) {
            each.stale.erase(index);
            ItemInfo info;
            each.reads[index]->run([&] { info = each.describe((*each.shown)[index]); });
            view->setItem(static_cast<int>(index), std::move(info));
            // Its painting may differ even where its description does not.
            view->update(view->rectOf(static_cast<int>(index)));
          }
          return;
        }
      }
      *each.shown = std::move(next);
      each.stale.clear();
      each.reads.clear();
      std::vector<ItemInfo> infos;
      infos.reserve(each.shown->size());
      for (std::size_t index = 0; index < each.shown->size(); ++index) {
        each.reads.push_back(each.readsOf(index));
        each.reads.back()->run([&] { infos.push_back(each.describe((*each.shown)[index])); });
      }
      view->setItems(std::move(infos));
    };
    watch(get(), followItems);
    // Younger than the watch of the items, so that it runs after any change to them.
    watch(get(), [view = get(), described] {
      described->staleness.track();
      const Untracked untracked;
      described->describeStale(*view);
    });
  }

  std::shared_ptr<Items> shown_ = std::make_shared<Items>();
};

template <class Item>
List<Item> rowList(const ItemLayout& layout, Value<std::vector<Item>> items,
                   typename List<Item>::Describe describe, typename List<Item>::Paint paint) {
  return {layout, std::move(items), std::move(describe), std::move(paint)};
}

// The same with columns: `{.rowHeight = 22, .spacing = 10, .minCellWidth = 160, .aspect = 16 / 9.0}`.
template <class Item>
List<Item> tileGrid(ItemLayout layout, Value<std::vector<Item>> items, typename List<Item>::Describe describe,
                    typename List<Item>::Paint paint) {
  layout.minCellWidth = std::max(layout.minCellWidth, 1);
  return {layout, std::move(items), std::move(describe), std::move(paint)};
}

}  // namespace qlm::ui
