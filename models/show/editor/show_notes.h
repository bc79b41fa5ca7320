// The stage note of the current slide: reading it, and writing it as the operator types, so that one
// run of typing on one slide is one undo step. Part of ShowEditorModel; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "models/show/note_texts.h"

namespace qlm {

class ShowEditorModel;
enum class SongEditorKeyCommand : std::uint8_t;

class ShowNotes {
 public:
  static inline const QString noteTitle = NoteTexts::noteTitle;
  static inline const QString notePlaceholder = NoteTexts::notePlaceholder;
  static inline const QString noteLabel = NoteTexts::noteLabel;

  explicit ShowNotes(ShowEditorModel& editor) : editor_(editor) {}

  // The index in the show's slides of the current slide.
  [[nodiscard]] std::optional<int> noteSlide() const;
  [[nodiscard]] QString stageNote() const;
  [[nodiscard]] QString slideNote(int slide) const;
  [[nodiscard]] bool hasNote(int slide) const { return !slideNote(slide).isEmpty(); }
  bool setSlideNote(const QString& text, int slide, const QString& coalesce);
  // The field's text changed.
  bool typeNote(const QString& text);
  // "show:12:note:3" for the third run.
  [[nodiscard]] QString noteCoalesceKey() const;
  // The field ended editing: the next keystroke starts a new step.
  void leaveNote() { runSlide_.reset(); }
  // Undo or redo pressed inside the field.
  bool noteCommand(SongEditorKeyCommand command);

 private:
  ShowEditorModel& editor_;
  std::uint64_t runs_ = 0;
  std::optional<std::uint64_t> runSlide_;
};

}  // namespace qlm
