/*
 * Gathers what a playlist holds in one pass over its items: the members for lookup, the scripture
 * references, and the scripture titles with their rows. A row can feed more than one of these.
 */
#include "models/library/service_membership.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"

namespace qlm {

namespace {

bool sameReference(const pb::ScriptureRef& left, const pb::ScriptureRef& right) {
  return qlm_proto::same_message(left, right);
}

}  // namespace

ServiceMembership::ServiceMembership(const ServiceItems& items) {
  for (const ServiceItem& item : items) {
    if (const auto member = item->member()) members.insert(*member);
    if (item->reference) passages.push_back(*item->reference);
    // A row with neither a reference nor a passage is not scripture, so its title is left out.
    if (!item->reference && !item->passageId) continue;

    const QString title = item->displayTitle().trimmed();
    if (title.isEmpty()) continue;
    auto entry = std::ranges::find(scriptureItems, title, &ScriptureItem::title);
    // Rows with equal titles share an entry: "Psalm 23" at 2 and 5 gives one item with indexes 2
    // and 5. Entries keep the order of first appearance.
    if (entry == scriptureItems.end()) entry = scriptureItems.insert(entry, {title});
    entry->itemIndexes.push_back(item->itemIndex);
  }
}

QStringList ServiceMembership::scriptureTitles() const {
  QStringList titles;
  for (const ScriptureItem& item : scriptureItems) titles += item.title;
  return titles;
}

bool ServiceMembership::operator==(const ServiceMembership& other) const {
  // The passages need a comparison of their own, and their order counts.
  return members == other.members && scriptureItems == other.scriptureItems &&
         std::ranges::equal(passages, other.passages, sameReference);
}

}  // namespace qlm
