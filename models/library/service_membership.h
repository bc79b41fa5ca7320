// What the target playlist already holds, for every place that offers library content. Plain values.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <set>
#include <vector>

#include "models/live/outline/nodes.h"

namespace qlm {

// The playlist that an add control aims at.
struct PlaylistTarget {
  // Zero when none is chosen.
  std::uint64_t playlist = 0;
  QString name;

  [[nodiscard]] QString displayName() const { return name.isEmpty() ? "Playlist" : name; }
  bool operator==(const PlaylistTarget&) const = default;
};

struct ServiceMembership {
  // The rows that bear one scripture title.
  struct ScriptureItem {
    QString title;
    std::vector<int> itemIndexes;

    bool operator==(const ScriptureItem&) const = default;
  };

  static inline const QString label = "Already in this playlist";

  ServiceMembership() = default;
  explicit ServiceMembership(const ServiceItems& items);

  // Songs, shows, media files and library passages.
  std::set<PlaylistMember> members;
  // The references of the scripture rows, in row order.
  std::vector<pb::ScriptureRef> passages;
  std::vector<ScriptureItem> scriptureItems;

  [[nodiscard]] bool contains(const PlaylistMember& member) const { return members.contains(member); }
  [[nodiscard]] bool containsSong(std::uint64_t id) const {
    return contains({PlaylistMember::Kind::song, id});
  }
  [[nodiscard]] bool containsShow(std::uint64_t id) const {
    return contains({PlaylistMember::Kind::show, id});
  }
  [[nodiscard]] bool containsMedia(std::uint64_t id) const {
    return contains({PlaylistMember::Kind::media, id});
  }
  [[nodiscard]] QStringList scriptureTitles() const;
  [[nodiscard]] bool hidesAddToPlaylist(const PlaylistMember& member, const PlaylistTarget& target) const {
    return target.playlist != 0 && contains(member);
  }

  bool operator==(const ServiceMembership& other) const;
};

}  // namespace qlm
