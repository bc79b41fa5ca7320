// The stage notes of a song's slides. A part of the song editor; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace qlm {

class SongEditorViewModel;

// A song's slides are derived, so a note is kept under the section and the piece of it.
struct SongNoteSlide {
  std::uint32_t sectionId = 0;
  std::uint32_t chunk = 0;

  bool operator==(const SongNoteSlide&) const = default;
};

class SongNotes {
 public:
  explicit SongNotes(SongEditorViewModel& editor) : editor_(editor) {}

  [[nodiscard]] QString note(SongNoteSlide slide) const;
  // One run of typing on one slide undoes together. An empty text removes the note.
  bool typeNote(const QString& text, SongNoteSlide slide);
  // Ends the run.
  void leaveNote() { runSlide_.reset(); }

 private:
  SongEditorViewModel& editor_;
  std::uint64_t runs_ = 0;
  std::optional<SongNoteSlide> runSlide_;
};

}  // namespace qlm
