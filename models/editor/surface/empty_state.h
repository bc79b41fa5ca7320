// The values, texts and measures of the editor column while it shows no document. Any thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace qlm {

// What the ask field can start, in the order listed.
enum class StartAct : std::uint8_t { newSong, passage, slides, media, paste };
inline constexpr std::array allStartActs{StartAct::newSong, StartAct::passage, StartAct::slides,
                                         StartAct::media, StartAct::paste};

// An act's title cross-fades when it changes from one of these to another.
enum class StartLabelKind : std::uint8_t { plain, typed, reference };

// Something in the open playlist that wants attention before the service.
struct PlaylistNeed {
  int row = 0;
  QString text;
  // Otherwise the row is an empty placeholder, and has no song.
  bool isMissingCcli = false;
  std::uint64_t songId = 0;

  bool operator==(const PlaylistNeed&) const = default;
};

// A song that could fill a placeholder.
struct PlaceholderCandidate {
  std::uint64_t songId = 0;
  QString title;
  QString authors;
  bool isUntitled = false;

  bool operator==(const PlaceholderCandidate&) const = default;
};

namespace EmptyStateText {

inline const QString placeholderSubline = "A placeholder keeps the place in the order until you choose.";
inline const QString chooseHeading = "Choose what goes here";
inline const QString placeholderFooter = "Or drag anything from the library onto it.";
inline const QString useTitle = "Use";
inline const QString askPlaceholder = "Start with a title, a passage, or paste";
inline const QString askSubLead = "Type a song title, or a reference like ";
inline const QString askSubExample = "Ps 46:1-3";
inline const QString askSubMiddle = ". Or press ";
[[nodiscard]] QString askSubKey();
inline const QString askSubTail = " with a lyric sheet copied.";
inline const QString newSongTitle = "New song";
inline const QString passageTitle = "Scripture passage";
inline const QString slidesTitle = "Custom slides";
inline const QString addMediaTitle = "Add media…";
inline const QString pasteTitle = "Paste a lyric sheet";
inline const QString pasteDetail = "headings become sections";
inline const QString recentHeading = "Recent";

[[nodiscard]] QString needsHeading(const QString& playlist);
[[nodiscard]] QString shortcut(StartAct act, StartAct selected);
[[nodiscard]] QString placeholderNeed(const QString& hint);
[[nodiscard]] QString ccliNeed(const QString& title);

}  // namespace EmptyStateText

// In logical pixels. A name that ends in "Below" is the space under that block.
namespace EmptyStateMetrics {

inline constexpr int topPadding = 60;
inline constexpr int bottomPadding = 120;
inline constexpr int askHeight = 35;
inline constexpr double askSize = 28;
inline constexpr double askTracking = -0.28;
inline constexpr int askBelow = 6;
inline constexpr double subSize = 13.5;
inline constexpr int subBelow = 22;
inline constexpr int actHeight = 38;
inline constexpr int rowGap = 12;
inline constexpr int rowInset = 8;
inline constexpr int rowRadius = 6;
inline constexpr double actTitleSize = 14;
inline constexpr double actDetailSize = 13;
inline constexpr double shortcutSize = 12;
inline constexpr int iconTile = 26;
inline constexpr double iconSize = 14;
inline constexpr int actsBelow = 34;
inline constexpr double listheadSize = 12;
inline constexpr double listheadTracking = 0.24;
inline constexpr int listheadBelow = 6;
inline constexpr int recentHeight = 48;
inline constexpr double recentTitleSize = 14;
inline constexpr double recentSubtitleSize = 12;
inline constexpr int thumbWidth = 60;
inline constexpr int thumbHeight = 34;
inline constexpr int thumbRadius = 4;
inline constexpr int rowsBelow = 30;
inline constexpr int needHeight = 34;
inline constexpr double needSize = 13.5;
inline constexpr double needArrowSize = 13;
inline constexpr int needArrowSlide = 4;

}  // namespace EmptyStateMetrics

}  // namespace qlm
