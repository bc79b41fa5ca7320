// The blocks of a show's slides: reading them as rows with settings, changing, adding and removing
// them, the same for a QR code or lower third placed freely on a slide, their glyphs in the strip,
// their places among the words' lines, and the slide panel's media lines and tidying. Part of
// ShowEditorModel; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/show/editor/show_block_values.h"
#include "models/show/editor/show_insert_menu.h"
#include "models/show/editor/show_words_values.h"

namespace qlm {

class ShowEditorModel;

class ShowBlocks {
 public:
  static inline const QString editLabel = "Edit block";
  static inline const QString removeLabel = "Remove block";
  static inline const QString addLabel = "Add block";
  static inline const QString tidyTitle = "Tidy slide";
  static inline const QString tidyRefused =
      "A shape or a smaller picture is on this slide, so it can't be tidied.";
  static constexpr int stripGlyphLimit = 3;

  static const ShowBlockChoices fitChoices;
  static const ShowBlockChoices onOffChoices;
  static const ShowBlockChoices qrSizeChoices;
  static const ShowBlockChoices qrAlignChoices;
  static const ShowBlockChoices lowerThirdAlignChoices;
  static const ShowBlockChoices bandPresets;
  // From the transitions on offer, in their order.
  [[nodiscard]] static const ShowBlockChoices& effectChoices();
  [[nodiscard]] static const ShowBlockChoices& speedChoices();
  [[nodiscard]] static const ShowBlockChoices& directionChoices();

  // The choice's title, or the id itself.
  [[nodiscard]] static QString title(const QString& id, const ShowBlockChoices& choices);
  [[nodiscard]] static bool isVideoBackground(const pb::SlideBlocks& blocks);
  // Empty for audio and transition.
  [[nodiscard]] static pb::ElementBlock elementBlock(const pb::SlideBlocks& blocks, ShowBlockKind kind);
  // None when the slide holds no block of that kind.
  [[nodiscard]] static std::optional<ShowBlockRow> row(ShowBlockKind kind, const pb::SlideBlocks& blocks);
  // In kind order.
  [[nodiscard]] static std::vector<ShowBlockRow> blockRows(const pb::SlideBlocks& blocks);
  // None for a setting the kind lacks or a value it does not take.
  [[nodiscard]] static std::optional<pb::EditOp> settingOp(const pb::SlideBlocks& blocks, int slide,
                                                           ShowBlockKind kind, const QString& setting,
                                                           const QString& value);
  // A set_property of the slide itself, "slides[2].transition".
  [[nodiscard]] static pb::EditOp slideProperty(int slide, const QString& key, pb::Value value);
  [[nodiscard]] static QString mediaName(const pb::MediaItem& item);
  // "1:15 · 1920 × 1080".
  [[nodiscard]] static QString mediaDetail(const pb::MediaItem& item);

  explicit ShowBlocks(ShowEditorModel& editor) : editor_(editor) {}

  // The slide whose blocks the panel shows.
  [[nodiscard]] std::optional<int> blockSlide() const;
  // Each answers whether the engine applied the edit.
  bool setBlock(int slide, ShowBlockKind kind, const QString& setting, const QString& value);
  bool removeBlock(int slide, ShowBlockKind kind);
  bool insertBackground(int slide, std::uint64_t media, bool isVideo,
                        const std::optional<pb::EditOp>& place = std::nullopt);

  // A QR code or lower third stored on a slide, read and changed like a block.
  [[nodiscard]] std::optional<ShowBlockKind> elementBlockKind(int slide, std::uint32_t element) const;
  [[nodiscard]] std::optional<ShowBlockSetting> elementSetting(int slide, std::uint32_t element,
                                                               const QString& setting) const;
  bool setElementSetting(int slide, std::uint32_t element, const QString& setting, const QString& value);

  // The strip's glyphs of a slide, three at most and then "+N".
  [[nodiscard]] std::vector<ShowStripGlyph> stripGlyphs(int slide) const;
  [[nodiscard]] bool hasAudioCue(int slide) const;
  // A wordless slide with nothing but a sound (and perhaps a transition).
  [[nodiscard]] bool isAudioOnly(int slide) const;

  // Where blocks sit among the words' lines.
  [[nodiscard]] std::optional<int> wordsLineCount(int slide) const;
  [[nodiscard]] std::vector<ShowPlacedRow> placedRows(int slide) const;
  [[nodiscard]] std::vector<ShowBlockRow> blockRows(int slide) const;
  [[nodiscard]] std::vector<ShowBlockRow> footRows(int slide) const;
  [[nodiscard]] std::vector<ShowBlockRow> bandRows(int slide, int line) const;
  [[nodiscard]] std::vector<ShowRowBand> rowBands() const;
  // How many of the slide's lines lie above the caret.
  [[nodiscard]] std::optional<int> blockLineAt(int slide, int caret) const;
  // The edit that puts a block just inserted at a line; none without a line or words.
  [[nodiscard]] std::optional<pb::EditOp> placeInsert(int slide, ShowInsertKind kind,
                                                      std::optional<int> line) const;
  [[nodiscard]] pb::EditOp placeBlock(int slide, pb::BlockKind kind, int line) const;

  // The slide panel.
  [[nodiscard]] std::optional<ShowBlockKind> blockKind(int slide, std::uint32_t element) const;
  // Its boxes were placed freely, or it holds two blocks of one kind.
  [[nodiscard]] bool isPlacedSlide(int slide) const;
  [[nodiscard]] std::optional<ShowSlideMediaLine> backgroundLine(int slide) const;
  [[nodiscard]] std::optional<ShowSlideMediaLine> soundLine(int slide) const;
  // None unless the background is a video.
  [[nodiscard]] std::optional<bool> backgroundVideoSound(int slide) const;
  bool toggleBackgroundVideoSound(int slide);
  bool removeBackground(int slide) { return removeBlock(slide, ShowBlockKind::background); }
  bool removeSound(int slide) { return removeBlock(slide, ShowBlockKind::audio); }
  // Read once and kept; "Media" when it can't be read.
  [[nodiscard]] QString mediaName(std::uint64_t media) const;
  // Read each time; empty when it can't be read.
  [[nodiscard]] QString mediaDetail(std::uint64_t media) const;
  ShowTidyOutcome tidySlide(int slide);
  [[nodiscard]] std::optional<ShowBlockSetting> blockSetting(int slide, ShowBlockKind kind,
                                                             const QString& setting) const;

 private:
  [[nodiscard]] std::optional<pb::MediaItem> readMedia(std::uint64_t media) const;
  [[nodiscard]] const std::vector<LineSpan>& wordsSlides() const;

  ShowEditorModel& editor_;
  mutable std::map<std::uint64_t, QString> mediaNames_;
  mutable std::optional<std::pair<QString, std::vector<LineSpan>>> slidesMemo_;
};

}  // namespace qlm
