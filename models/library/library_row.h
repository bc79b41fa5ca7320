// A song as the library lists it, and what stands in for an empty list. Plain values; any thread.
#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm {

// "Untitled song" for a blank title; any other as it is stored.
[[nodiscard]] QString songDisplayTitle(const QString& title);

struct LibraryRow {
  std::uint64_t song = 0;
  // As displayed.
  QString title;
  bool isUntitled = false;
  // The first lyric line, or the text that a search matched, or else the authors.
  QString subtitle;
  QString authors;
  QStringList tags;
  // Seconds since the Unix epoch; zero if it has never been live.
  std::int64_t lastUsedAt = 0;
  QString key;

  [[nodiscard]] static LibraryRow from(const pb::ListSongsResponse::SongSummary& summary);
  [[nodiscard]] static LibraryRow from(const pb::SearchSongsResponse::SongHit& hit);
  [[nodiscard]] LibraryRow retitled(const QString& storedTitle) const;

  // The second line of its card.
  [[nodiscard]] QString cardLine() const;
  // What the card leaves out; empty when that is nothing.
  [[nodiscard]] QString tooltip() const;

  bool operator==(const LibraryRow&) const = default;
};

struct LibraryPlaceholder {
  enum class Kind : std::uint8_t { rows, emptyLibrary, noResults };

  Kind kind = Kind::rows;
  // The search that found nothing, as typed.
  QString query;

  // Empty while there are rows.
  [[nodiscard]] QString message() const;
  // The title on offer for a new song.
  [[nodiscard]] std::optional<QString> newSongTitle() const;

  bool operator==(const LibraryPlaceholder&) const = default;
};

}  // namespace qlm
