// The ways to name a place in a playlist. Plain values; any thread.
//
// A playlist is a tree of items and groups. Its rows are the items that are not groups, counted
// depth first; the service list, drops and the selection all speak in rows.
#pragma once

#include <QStringList>
#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

using PlaylistItems = google::protobuf::RepeatedPtrField<pb::PlaylistItem>;
// The indices of nested groups, outermost first; empty for the top level.
using IndexPath = std::vector<int>;
using RowSet = std::set<int>;

enum class ServiceListStep : std::uint8_t { up, down };

struct RowColor {
  float red = 0;
  float green = 0;
  float blue = 0;
  float alpha = 0;

  [[nodiscard]] static RowColor from(const pb::Rgba& rgba) {
    return {rgba.r(), rgba.g(), rgba.b(), rgba.a()};
  }
  bool operator==(const RowColor&) const = default;
};

struct ServiceItemPosition {
  IndexPath parentPath;
  int itemIndex = 0;

  // Where the group with this path stands; the path must not be empty.
  [[nodiscard]] static ServiceItemPosition ofGroup(const IndexPath& path) {
    return {{path.begin(), path.end() - 1}, path.back()};
  }
  auto operator<=>(const ServiceItemPosition&) const = default;
};

// Where something dropped on or added to the list lands. The default is the end of the list.
struct ServiceDropPosition {
  enum class Kind : std::uint8_t { above, on, inside };

  Kind kind = Kind::above;
  int row = std::numeric_limits<int>::max();
  IndexPath path;

  // Before the row, in its group.
  [[nodiscard]] static ServiceDropPosition above(int row) { return {Kind::above, row}; }
  // After the row, in its group.
  [[nodiscard]] static ServiceDropPosition on(int row) { return {Kind::on, row}; }
  // At the end of the group.
  [[nodiscard]] static ServiceDropPosition inside(IndexPath path) {
    return {Kind::inside, 0, std::move(path)};
  }
  [[nodiscard]] static ServiceDropPosition end() { return {}; }

  bool operator==(const ServiceDropPosition&) const = default;
};

// A group as the outline shows it. One without rows can only be found by its `authoredPath`.
struct ServiceSectionRef {
  int firstRow = 0;
  // 1 for a group at the top level.
  int depth = 0;
  int itemCount = 0;
  std::optional<IndexPath> authoredPath;

  bool operator==(const ServiceSectionRef&) const = default;
};

// Names a group by its own and its ancestors' names, and the row at which it stands.
struct ServiceGroupKey {
  QStringList groupPath;
  int firstRow = 0;

  bool operator==(const ServiceGroupKey&) const = default;
  bool operator<(const ServiceGroupKey& other) const {
    return std::tie(firstRow, groupPath) < std::tie(other.firstRow, other.groupPath);
  }
};

using SectionColors = std::map<ServiceGroupKey, RowColor>;

// A group with no row at any depth; `firstRow` is the row that it sits in front of.
struct ServiceEmptyGroup {
  QStringList groupPath;
  IndexPath authoredPath;
  int firstRow = 0;
  std::optional<RowColor> color;

  bool operator==(const ServiceEmptyGroup&) const = default;
};

}  // namespace qlm
