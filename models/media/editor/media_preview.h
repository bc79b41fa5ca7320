// What the media page's preview and its play callout say, worked out from the model on each read. Main
// thread only.
#pragma once

#include <QString>
#include <optional>

#include "models/editor/slide_caption.h"
#include "models/media/editor/media_choices.h"

namespace qlm {

class MediaEditorModel;
struct MediaRow;

// What lies over the preview's picture.
struct MediaPreviewCover {
  enum class Kind : std::uint8_t { none, words, stage };

  Kind kind = Kind::none;
  // What the stage display shows of the item.
  QString tag;
  QString title;
  std::optional<QString> left;

  bool operator==(const MediaPreviewCover&) const = default;
};

// The panel that says what is wrong with a video, or what is being done about it.
struct MediaPlayCallout {
  enum class Phase : std::uint8_t {
    warning,  // There is nothing to offer but another file.
    offersOptimize,
    offersConvert,
    copying,
    copied,
  };

  QString heading;
  QString reason;
  Phase phase = Phase::warning;
  bool offersReplace = false;
  int percent = 0;  // While copying.
  // Why the last Convert was refused.
  std::optional<QString> note;

  // Nothing for a file that plays well.
  [[nodiscard]] static std::optional<MediaPlayCallout> of(const MediaRow& file, bool canCopy, bool canReplace);
  [[nodiscard]] bool warns() const { return phase != Phase::copying && phase != Phase::copied; }
  bool operator==(const MediaPlayCallout&) const = default;
};

namespace MediaPreview {

inline const QString wordsHere = "The words sit here";
inline const QString leftWord = "left";
inline const QString libraryLine = "How it plays is set in the playlist";

[[nodiscard]] SlideCaption caption(const MediaEditorModel& media);
[[nodiscard]] MediaFit fit(const MediaEditorModel& media);
[[nodiscard]] MediaPreviewCover cover(const MediaEditorModel& media, pb::PreviewRole role);
// What stands in for the player of a video that cannot be played yet; empty when it can.
[[nodiscard]] QString playNotice(const MediaEditorModel& media);

}  // namespace MediaPreview

}  // namespace qlm
