// The words on the library's song and show cards. Pure; any thread.
#pragma once

#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>

namespace qlm::LibraryCardText {

inline const QString noAuthor = "No author";
inline const QString noWords = "No words yet";
inline const QString added = "Added";
inline const QString addTooltip = "Add to playlist";
inline const QString untitledShow = "Untitled show";

[[nodiscard]] inline bool isBlank(const QString& text) { return QStringView(text).trimmed().isEmpty(); }

// Times are seconds since the Unix epoch, and zero is never. "Last used 8 Jun 25"
[[nodiscard]] QString lastUsedText(std::int64_t usedAt, const std::optional<QTimeZone>& zone = {});
// "3 slides · edited Sun 8 Jun"
[[nodiscard]] QString showLine(std::optional<std::uint32_t> slideCount, std::int64_t updatedAt,
                               const std::optional<QTimeZone>& zone = {});
// "3 untitled songs"
[[nodiscard]] QString foldTitle(int count, const QString& noun);
[[nodiscard]] QString noSongMatches(const QString& query);
[[nodiscard]] QString noShowMatches(const QString& query);
[[nodiscard]] QString newSongTitled(const QString& query);

struct Match {
  qsizetype start = 0;
  qsizetype length = 0;

  bool operator==(const Match&) const = default;
};

// Where the trimmed query first stands in the title, whatever the case and the accents.
[[nodiscard]] std::optional<Match> match(const QString& query, const QString& title);

}  // namespace qlm::LibraryCardText
