// The identity of an item row, by which it is found again after the playlist has changed. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/live/outline/nodes.h"

namespace qlm {

struct RowKey {
  pb::ItemKind kind{};
  std::optional<PlaylistMember> document;
  // The scripture reference; for a row with neither document nor reference, the title.
  std::string words;
  // How many earlier rows are the same in all of the above.
  int occurrence = 0;

  auto operator<=>(const RowKey&) const = default;
};

// The keys of one list, for looking up in both directions.
class RowKeys {
 public:
  RowKeys() = default;
  explicit RowKeys(const ServiceItems& items);

  [[nodiscard]] std::optional<RowKey> at(int row) const;
  [[nodiscard]] std::optional<int> rowOf(const RowKey& key) const;
  // Both pass over what the list does not have.
  [[nodiscard]] std::vector<RowKey> of(const RowSet& rows) const;
  [[nodiscard]] RowSet rowsMatching(const std::vector<RowKey>& keys) const;
  // The rows that lie inside the list.
  [[nodiscard]] RowSet within(RowSet rows) const;

 private:
  std::vector<RowKey> keys_;
};

}  // namespace qlm
