/*
 * Gives each row a key made of its content and a count of equal rows before it, so that a row can
 * be found again in a newer list. Lookups by key or number skip or return nothing for what the
 * list lacks.
 */
#include "models/live/outline/row_key.h"

#include <map>

#include "core/qlm-proto/canonical.h"
#include "platform/strings.h"

namespace qlm {
namespace {

RowKey firstOccurrence(const ServiceListItemNode& item) {
  RowKey key{.kind = item.kind, .document = item.member()};
  if (item.reference) {
    key.words = qlm_proto::canonical_bytes(*item.reference);
  } else if (!key.document) {
    // Only rows without a document or reference depend on their title; retitling a song leaves its
    // key alone.
    key.words = utf8(item.title);
  }
  return key;
}

}  // namespace

RowKeys::RowKeys(const ServiceItems& items) {
  std::map<RowKey, int> seen;
  keys_.reserve(items.size());
  for (const ServiceItem& item : items) {
    RowKey key = firstOccurrence(*item);
    // The map is searched with occurrence still 0, so equal rows share one counter: the same song
    // three times gets 0, 1 and 2.
    key.occurrence = seen[key]++;
    keys_.push_back(std::move(key));
  }
}

std::optional<RowKey> RowKeys::at(int row) const {
  if (row < 0 || row >= std::ssize(keys_)) return std::nullopt;
  return keys_[row];
}

std::optional<int> RowKeys::rowOf(const RowKey& key) const {
  const auto found = std::ranges::find(keys_, key);
  if (found == keys_.end()) return std::nullopt;
  return static_cast<int>(found - keys_.begin());
}

std::vector<RowKey> RowKeys::of(const RowSet& rows) const {
  std::vector<RowKey> keys;
  // The rows are filtered first because the indexing is unchecked.
  for (const int row : within(rows)) keys.push_back(keys_[row]);
  return keys;
}

RowSet RowKeys::rowsMatching(const std::vector<RowKey>& keys) const {
  RowSet rows;
  for (const RowKey& key : keys) {
    if (const auto row = rowOf(key)) rows.insert(*row);
  }
  return rows;
}

RowSet RowKeys::within(RowSet rows) const {
  std::erase_if(rows, [this](int row) { return row < 0 || row >= std::ssize(keys_); });
  return rows;
}

}  // namespace qlm
