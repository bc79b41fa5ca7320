// What the "/" menu of the words and the new-slide menu add to a show: blocks at the caret's line,
// slide breaks, slides of a picture, a video or a sound, and the pickers they need. Part of
// ShowEditorModel; main thread only.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/editor/one_text.h"
#include "models/show/editor/show_block_values.h"
#include "models/show/editor/show_insert_menu.h"
#include "models/show/editor/show_new_slide.h"

namespace qlm {

class CountdownPickerModel;
class MediaPickerModel;
class ShowEditorModel;
struct MediaPick;

class ShowInserts {
 public:
  static inline const QString noSlideReason = "Type this slide's words first";
  static inline const QString heldReason = "This slide has one already";
  static inline const QString startsSlideReason = "This line starts a slide already";
  // How the words spell the line of a slide that has blocks and no words.
  static inline const QString wordlessLine = QString(QChar(0xFFFC));
  static inline const QString newSlideLabel = "New slide";
  static inline const QString newSlideTileLabel = "New slide";
  static inline const QString newSlideMenuIdentifier = "show-strip-new-slide";
  static inline const QString newSlidePickerTitle = "New slide from";

  // "/" without Ctrl, Alt or Super.
  [[nodiscard]] static bool isInsertKey(const QString& characters, Qt::KeyboardModifiers modifiers);
  [[nodiscard]] static bool makesWordlessSlide(ShowInsertKind kind);
  [[nodiscard]] static std::vector<pb::MediaItem::MediaKind> insertMediaKinds(ShowInsertKind kind);
  // An empty slide at the index.
  [[nodiscard]] static pb::EditOp blankSlideOp(int index);

  explicit ShowInserts(ShowEditorModel& editor) : editor_(editor) {}

  // The "/" menu.
  [[nodiscard]] bool slashOpensInsertMenu(int caret) const;
  // The slide an insert at the caret goes to.
  [[nodiscard]] std::optional<int> insertSlide(int caret) const;
  // The slide the caret's pending line would make.
  [[nodiscard]] std::optional<int> pendingSlide(int caret) const;
  [[nodiscard]] std::vector<ShowInsertItem> insertItems(int caret);
  [[nodiscard]] ShowInsertRefusals insertRefusals(int slide);
  [[nodiscard]] bool refuses(ShowInsertKind kind, int slide, const ShowInsertRefusals& refusals) const;
  // The words with a slide break at the caret, for the words view to apply like typing.
  [[nodiscard]] std::optional<SongLyricsEdit> slideBreak(int caret) const;
  // Each answers whether the engine took the insert, and opens the new block's settings.
  bool insertBlock(ShowInsertKind kind, int slide, const std::optional<MediaPick>& media, std::uint64_t timer,
                   std::optional<int> line);
  bool addAudioCue(int slide, std::uint64_t media, const std::optional<pb::EditOp>& place = std::nullopt);
  bool insertWordlessSlide(ShowInsertKind kind, int caret, const MediaPick& media);
  bool insertPicked(ShowInsertKind kind, int caret, const std::optional<MediaPick>& media,
                    std::uint64_t timer);
  // Pickers hold the editor weakly: once it has gone, a pick changes nothing.
  [[nodiscard]] std::unique_ptr<MediaPickerModel> insertPicker(ShowInsertKind kind, int caret);
  [[nodiscard]] std::unique_ptr<CountdownPickerModel> countdownPicker(int caret);
  void revealBlockRow(int slide, ShowBlockKind kind);

  // New slides go after the current one, or first without one.
  [[nodiscard]] std::vector<ShowNewSlideItem> newSlideItems() const;
  bool addSlide(ShowNewSlideKind kind);
  bool newSlide();
  bool newTextSlide();
  bool newMediaSlide(const MediaPick& pick);
  [[nodiscard]] std::unique_ptr<MediaPickerModel> newSlidePicker();
  // The only step left to undo is the one that gave a new show its first slide.
  [[nodiscard]] bool atUndoFloor() const;

 private:
  [[nodiscard]] int caretLine(int caret) const;
  [[nodiscard]] int newSlideIndex() const;
  bool sendNewSlide(int index, const std::vector<pb::EditOp>& ops);
  bool sendInsert(const std::vector<pb::EditOp>& ops, int slide, ShowBlockKind opened);

  ShowEditorModel& editor_;
};

}  // namespace qlm
