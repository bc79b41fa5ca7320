// The fixed texts of the song page, and how it shows a song's properties. Pure; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

enum class SongPageMode : std::uint8_t { song, newSong };

enum class SongPropertyField : std::uint8_t { authors, key, ccli, tags, tempo, time, copyright, theme };

struct SongPropertyInfo {
  QString id;
  QString label;
  QString icon;
  // Picked from a list rather than typed.
  bool isSelect = false;
};

[[nodiscard]] const SongPropertyInfo& info(SongPropertyField field);

struct SongHeaderChip {
  // "field-" and the field's id, "tag-" and the tag's index, "tags" when there are none, or "more".
  QString id;
  QString text;
  // The text stands in for a missing value.
  bool isEmpty = false;
  bool isCaution = false;
  // The properties that the chip leads to.
  std::vector<SongPropertyField> fields;

  [[nodiscard]] bool isMore() const { return id == "more"; }
  bool operator==(const SongHeaderChip&) const = default;
};

struct SongPageTipRun {
  QString text;
  // Drawn as a key cap.
  bool isKey = false;
};

namespace SongPage {

inline const QString untitledPlaceholder = "Untitled song";
inline const QString emptyValue = "Empty";
inline const QString addTag = "+ Add";
inline const QString wordsPlaceholder = "Type or paste the words…";
inline const QString emptySlide = "Empty — type the words";
inline const QString arrangementHint = "Drag to reorder · drag off to remove · hover to find";
inline const QString newSongArrangementHint = "Follows the sections you type";
inline const QString addSectionHelp = "Add a section to the order";
inline const QString notInArrangement = "Not in this arrangement";
inline const QString addSectionBelowHelp = "Add a section below";
inline const QString gripHelp = "Drag to move · click for options";
inline const QString ccliChip = "CCLI";
inline const QString ccliNeededPlaceholder = "Needed to report this song";
inline const QString moreCaption = "More properties";
inline const QStringList timeChoices{"2/4", "3/4", "4/4", "6/8"};
// In characters as a reader counts them.
inline constexpr int chipFaceLimit = 32;

[[nodiscard]] std::vector<SongPageTipRun> newSongTip();

// A slide is a run of lines that are not blank.
[[nodiscard]] int slideCount(const QStringList& lines);
// "3 slides · sung 2×"
[[nodiscard]] QString sectionMeta(int slides, int sung);

using ThemeName = std::function<std::optional<QString>(std::uint64_t theme)>;

// None while the property is unset, and always for the tags, which have chips of their own.
[[nodiscard]] std::optional<QString> propertyValue(const pb::Song& song, SongPropertyField field,
                                                   const ThemeName& themeName = {});
// What a field for the property starts from.
[[nodiscard]] QString propertyEditText(const pb::Song& song, SongPropertyField field);

[[nodiscard]] QString chipFace(const QString& value);
[[nodiscard]] std::vector<SongHeaderChip> headerChips(const pb::Song& song, SongPageMode mode);

}  // namespace SongPage

}  // namespace qlm
