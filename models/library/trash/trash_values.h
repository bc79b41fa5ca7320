// What the trash holds and the questions that it asks. Plain values; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// A document or a media file of the library.
struct TrashTarget {
  // Names nothing when the target is a media file.
  pb::DocumentRef document;
  std::uint64_t media = 0;

  [[nodiscard]] static TrashTarget ofDocument(const pb::DocumentRef& document) { return {document}; }
  [[nodiscard]] static TrashTarget ofMedia(std::uint64_t media) { return {{}, media}; }

  [[nodiscard]] bool isMedia() const { return media != 0; }
  // "Song", "Show", "Passage", "Media" or "Item".
  [[nodiscard]] QString kindTitle() const;
  // Different for any two targets.
  [[nodiscard]] QString key() const;

  bool operator==(const TrashTarget& other) const { return key() == other.key(); }
};

struct TrashItem {
  TrashTarget target;
  QString title;
  // The target's kind title, but "Image", "Video" or "Audio" where that is known.
  QString kind;

  bool operator==(const TrashItem&) const = default;
};

struct TrashSheetPlaylist {
  std::uint64_t id = 0;
  QString name;
  std::optional<QString> date;
  bool isOnAir = false;

  bool operator==(const TrashSheetPlaylist&) const = default;
};

struct TrashSheet {
  enum class Kind : std::uint8_t { moveToTrash, deletePermanently, emptyTrash };

  static inline const QString onScreenBlocker = "It's on screen now.";

  Kind kind{};
  // Of the item that is to be moved or deleted.
  TrashTarget target;
  QString name;
  // What stands in the way of a move.
  std::vector<TrashSheetPlaylist> playlists;
  bool onAir = false;
  // Of the items that emptying would delete.
  int count = 0;

  [[nodiscard]] QString title() const;
  [[nodiscard]] QString body() const;
  [[nodiscard]] QString confirmTitle() const;
  [[nodiscard]] bool canConfirm() const { return !onAir; }

  bool operator==(const TrashSheet&) const = default;
};

}  // namespace qlm
