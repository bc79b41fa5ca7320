// The rows of the service list: sections, items and their slides. Built from each resolution of a
// playlist and never changed afterwards, so any thread may read them.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "models/live/editing/positions.h"

namespace qlm {

// A library document that a row can hold.
struct PlaylistMember {
  enum class Kind : std::uint8_t { song, show, media, passage };

  Kind kind{};
  std::uint64_t id = 0;

  auto operator<=>(const PlaylistMember&) const = default;
};

struct ServiceListSlideNode {
  std::uint64_t slideId = 0;
  std::optional<QString> labelText;
  std::optional<RowColor> chipColor;
  QString firstLine;
  QString secondLine;
  QString verses;
  int itemIndex = 0;
  int slideIndex = 0;

  bool operator==(const ServiceListSlideNode&) const = default;
};

struct ServiceListItemNode {
  static inline const QString untitled = "Untitled";
  static inline const QString untitledSong = "Untitled song";

  pb::ItemKind kind{};
  QString title;
  QStringList groupPath;
  std::vector<ServiceListSlideNode> slides;
  // What the playlist stores for this row; the optional fields below are read from it.
  pb::PlaylistItem source;
  std::optional<QString> hint;
  std::optional<pb::ScriptureRef> reference;
  std::optional<std::uint64_t> songId;
  std::optional<int> pinnedArrangement;
  std::optional<std::uint64_t> showId;
  std::optional<std::uint64_t> passageId;
  std::optional<std::uint64_t> mediaId;
  std::optional<pb::LayerKind> mediaLayer;
  std::optional<pb::PlaylistItem::MediaItemRef> mediaRef;
  // The library themes that its resolution read.
  std::vector<std::uint64_t> themeIds;
  // The row on which an advance past its last slide lands.
  std::optional<int> advanceItemIndex;
  int itemIndex = 0;

  [[nodiscard]] bool isHeader() const { return kind == pb::ITEM_KIND_HEADER; }
  [[nodiscard]] bool isSkippable() const { return isHeader() || kind == pb::ITEM_KIND_PLACEHOLDER; }
  [[nodiscard]] int indentationLevel() const { return std::max(0, static_cast<int>(groupPath.size()) - 1); }
  [[nodiscard]] std::uint32_t songMaxLines() const { return source.song().max_lines(); }
  [[nodiscard]] QString displayTitle() const { return displayTitle(title, kind); }
  [[nodiscard]] bool isUntitled() const { return displayTitle() != title; }
  [[nodiscard]] std::optional<PlaylistMember> member() const;
  [[nodiscard]] bool holds(const PlaylistMember& wanted) const { return member() == wanted; }

  [[nodiscard]] static QString displayTitle(const QString& title, pb::ItemKind kind);
};

// Items compare by identity: a new resolution makes new ones.
using ServiceItem = std::shared_ptr<const ServiceListItemNode>;
using ServiceItems = std::vector<ServiceItem>;

struct ServiceListSectionNode {
  // The names of the groups from the outermost down to this one.
  QStringList groupPath;
  // Counts the items of nested groups too.
  int itemCount = 0;
  int firstRow = 0;
  // Set only for a group without items.
  std::optional<IndexPath> authoredPath;
  std::optional<RowColor> color;

  [[nodiscard]] QString name() const { return groupPath.value(groupPath.size() - 1); }
  [[nodiscard]] int indentationLevel() const { return std::max(0, static_cast<int>(groupPath.size()) - 1); }
  [[nodiscard]] ServiceSectionRef ref() const {
    return {firstRow, static_cast<int>(groupPath.size()), itemCount, authoredPath};
  }

  bool operator==(const ServiceListSectionNode&) const = default;
};

using ServiceListRowNode = std::variant<ServiceListSectionNode, ServiceItem>;

[[nodiscard]] ServiceItems itemNodes(const pb::ResolvedPlaylist& resolved);
// Null for a row outside the list.
[[nodiscard]] ServiceItem itemAt(const ServiceItems& items, int row);

}  // namespace qlm
