// What the operator worked on last, for the editor's start surface. Any thread; reading renders
// pictures, so keep it off the main one.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/live/outline/nodes.h"
#include "models/media/media_row.h"

namespace qlm {

struct RecentRow {
  // A song, a library passage or a media file. It also identifies the row.
  PlaylistMember target;
  QString title;
  QString subtitle;
  std::optional<QString> when;
  // Seconds since the epoch; zero when unknown.
  std::int64_t stamp = 0;
  // Drawn while there is no picture.
  QString thumbnailText;
  // The first slide of a song or a passage.
  QImage picture;
  std::optional<MediaRow> mediaRow;

  bool operator==(const RecentRow&) const = default;
};

namespace RecentDocuments {

inline constexpr std::uint32_t countOfEachKind = 3;
inline constexpr std::size_t rowCount = 5;

// Newest first. A kind that cannot be listed is left out; an empty size renders no pictures.
[[nodiscard]] std::vector<RecentRow> read(CoreClient& core, QSize pictureSize, const QDateTime& now);
// Rows of one age keep their order, and those without a stamp come last.
[[nodiscard]] std::vector<RecentRow> newest(std::vector<RecentRow> rows);
[[nodiscard]] QString mediaSubtitle(const MediaRow& media);

// "Just now", "5 min ago", "Edited yesterday", "Edited Mar 4". Days are those of the calendar in the
// time zone of `now`. None for a stamp of zero.
[[nodiscard]] std::optional<QString> whenText(const QString& word, std::int64_t stamp, const QDateTime& now);

}  // namespace RecentDocuments

}  // namespace qlm
