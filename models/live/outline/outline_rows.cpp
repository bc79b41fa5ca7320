/*
 * Flattens items that carry group paths into a list of section and item rows, in one pass. `open_`
 * is the path of the section the walk stands in and `row_` the index of the next item; for each
 * item the walk first leaves sections that do not contain it, then enters those that do. Empty
 * groups come from the skeleton and are slipped in whenever the walk stands at their row and
 * depth. Folding hides rows but does not stop the walk, so counts and positions stay right.
 */
#include "models/live/outline/outline_rows.h"

#include <span>

namespace qlm {
namespace {

bool startsWith(const QStringList& path, const QStringList& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// Walks the items once, opening and closing sections as their paths change.
class OutlineBuilder {
 public:
  OutlineBuilder(const ServiceItems& items, const PlaylistSkeleton& skeleton,
                 const std::set<QStringList>& collapsed)
      : items_(items),
        colors_(skeleton.sectionColors),
        collapsed_(collapsed),
        empty_(skeleton.emptySections) {}

  std::vector<ServiceListRowNode> build(std::optional<int> keepVisible) && {
    rows_.reserve(items_.size());
    for (const ServiceItem& item : items_) {
      leaveSectionsOutside(item->groupPath);
      enterSections(item->groupPath);
      // An empty `keepVisible` equals no index, so it shows nothing extra.
      if (!isShut() || keepVisible == item->itemIndex) rows_.emplace_back(item);
      ++row_;
    }
    // Closes what is still open and places the empty groups that stand after the last item.
    leaveSectionsOutside({});
    return std::move(rows_);
  }

 private:
  // Whether what lies inside the open section is folded away.
  [[nodiscard]] bool isShut() const {
    // A section is also shut when one around it is collapsed, because its path starts with the
    // collapsed one.
    return std::ranges::any_of(collapsed_,
                               [this](const QStringList& path) { return startsWith(open_, path); });
  }

  // Counts the unbroken run of items from `row_` on. With paths A, A/B, C, entering A at row 0
  // gives 2 and entering B at row 1 gives 1.
  [[nodiscard]] int itemsAheadInside(const QStringList& path) const {
    const auto first = items_.begin() + row_;
    const auto outside = std::find_if_not(
        first, items_.end(), [&](const ServiceItem& item) { return startsWith(item->groupPath, path); });
    return static_cast<int>(outside - first);
  }

  void leaveSectionsOutside(const QStringList& path) {
    addEmptySections();
    // From A/B to an item in C this closes B and then A, looking for empty groups at each depth on
    // the way, so that they land inside the right parent.
    while (!startsWith(path, open_)) {
      open_.removeLast();
      addEmptySections();
    }
  }

  void enterSections(const QStringList& path) {
    while (open_.size() < path.size()) {
      const QStringList entered = path.first(open_.size() + 1);
      // Tested before the section is opened, so a collapsed section still gets its own row while
      // sections nested in it do not.
      if (!isShut()) {
        ServiceListSectionNode section{entered, itemsAheadInside(entered), row_};
        if (const auto color = colors_.find({entered, row_}); color != colors_.end())
          section.color = color->second;
        rows_.emplace_back(std::move(section));
      }
      open_ = entered;
      addEmptySections();
    }
  }

  [[nodiscard]] bool standsHere(const ServiceEmptyGroup& group) const {
    // Only a direct child of the open section qualifies; a deeper one waits until its parent is
    // open. As only the front of the list is tried, a waiting group also holds back those behind
    // it.
    return group.firstRow == row_ && group.groupPath.size() == open_.size() + 1 &&
           startsWith(group.groupPath, open_);
  }

  // Adds the empty groups that stand at this row directly inside the open section, and those in them.
  void addEmptySections() {
    while (!empty_.empty() && empty_.front().firstRow < row_) empty_ = empty_.subspan(1);
    while (!empty_.empty() && standsHere(empty_.front())) {
      const ServiceEmptyGroup& group = empty_.front();
      // This shortens only the view, so `group` still refers to the skeleton's own entry.
      empty_ = empty_.subspan(1);
      // The skeleton can be newer than the items, which may still fill the group.
      if (itemsAheadInside(group.groupPath) > 0) continue;
      if (!isShut()) {
        rows_.emplace_back(ServiceListSectionNode{group.groupPath, 0, row_, group.authoredPath, group.color});
      }
      // Opened just long enough to place the empty groups nested in this one.
      open_ = group.groupPath;
      addEmptySections();
      open_.removeLast();
    }
  }

  const ServiceItems& items_;
  const SectionColors& colors_;
  const std::set<QStringList>& collapsed_;
  std::span<const ServiceEmptyGroup> empty_;
  int row_ = 0;
  QStringList open_;
  std::vector<ServiceListRowNode> rows_;
};

}  // namespace

std::vector<ServiceListRowNode> outlineRows(const ServiceItems& items, const PlaylistSkeleton& skeleton,
                                            const std::set<QStringList>& collapsed,
                                            std::optional<int> keepVisible) {
  return OutlineBuilder(items, skeleton, collapsed).build(keepVisible);
}

}  // namespace qlm
