// A catalogued media file wherever the shell shows one. Every word and flag about a file's state is
// derived here, so views decide nothing themselves. A plain value; any thread.
#pragma once

#include <QString>
#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct MediaRow {
  static inline const QString optimizingLabel = "Optimizing";
  static inline const QString convertingLabel = "Converting";
  static inline const QString downloadingConverterLabel = "Downloading converter";
  static inline const QString checkingLabel = "Checking";
  static inline const QString cantPlayLabel = "Can't play";
  static inline const QString mayStutterLabel = "May stutter";
  [[nodiscard]] static QString cantPlayHeading();

  MediaRow() = default;
  explicit MediaRow(const pb::MediaItem& item);

  std::uint64_t media = 0;
  QString name;
  QString pathHint;
  // Relative to the library's cache folder; empty when there is none.
  QString thumbnailPath;
  pb::MediaItem::MediaKind kind{};
  // "1920×1080 · 3:25"
  QString detail;
  QString detailDuration;
  std::uint64_t durationNs = 0;
  pb::MediaItem::MediaStatus status{};
  // The one status word to show; empty when there is nothing to say.
  QString statusText;

  // The rest is set for videos only.
  pb::MediaPlayability::State playState{};
  QString playReason;
  bool stutterCleared = false;
  bool cantPlayCleared = false;
  bool convertible = false;
  pb::MediaOptimize::State optimizeState{};
  pb::MediaOptimize::Purpose optimizePurpose{};
  float optimizeProgress = 0;
  std::uint32_t optimizeAttempt = 0;
  bool downloadingHelper = false;
  QString convertFailure;
  // The optimised or converted copy, when that is what plays.
  QString copyPath;

  [[nodiscard]] QString kindLabel() const { return kindLabel(kind); }
  [[nodiscard]] bool isChecking() const;
  [[nodiscard]] bool cantPlay() const;
  [[nodiscard]] bool isPlayable() const;
  [[nodiscard]] bool needsAttention() const;
  [[nodiscard]] bool showsCopyProgress() const;
  [[nodiscard]] bool isOptimizing() const;
  [[nodiscard]] bool isConverting() const;
  [[nodiscard]] bool isConverted() const;
  [[nodiscard]] bool offersConvert() const;
  [[nodiscard]] bool showsMayStutter() const;
  [[nodiscard]] bool offersOptimize() const;
  [[nodiscard]] int optimizePercent() const { return percent(optimizeProgress); }
  [[nodiscard]] QString convertText() const;
  // The word for a video's trouble, or for the copy being made of it; empty when there is none.
  [[nodiscard]] QString playWord() const;

  [[nodiscard]] static QString kindLabel(pb::MediaItem::MediaKind kind);
  [[nodiscard]] static QString displayName(const QString& path);
  [[nodiscard]] static QString detailOf(const pb::MediaItem& item);
  [[nodiscard]] static QString statusTextOf(pb::MediaItem::MediaStatus status);
  [[nodiscard]] static QString playText(pb::MediaPlayability::State state);
  [[nodiscard]] static int percent(float progress);
  [[nodiscard]] static QString optimizingText(int percent);
  [[nodiscard]] static QString convertingText(int percent);

  bool operator==(const MediaRow&) const = default;
};

}  // namespace qlm
