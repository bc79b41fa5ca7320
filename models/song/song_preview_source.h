// Offers a song's slides to the filmstrip, in the order of the selected arrangement, and ties the
// current slide to the caret in the words. Main thread only.
#pragma once

#include <QPointer>
#include <optional>
#include <vector>

#include "models/editor/filmstrip/preview_source.h"
#include "models/song/editor/song_editor_view_model.h"

namespace qlm {

class FilmstripModel;

class SongPreviewSource final : public PreviewSource {
 public:
  explicit SongPreviewSource(SongEditorViewModel& editor);

  [[nodiscard]] std::optional<pb::DocumentRef> document() const override;
  [[nodiscard]] std::uint64_t revision() const override;
  [[nodiscard]] PreviewKey readState() const override;
  PreviewRead makeRead() override;
  void noteCursor() override;
  [[nodiscard]] PreviewCursor cursor() const override;
  bool select(int index) override;
  bool open(int index) override;
  [[nodiscard]] std::optional<PreviewKey> stageContext() const override;

 private:
  struct Slide {
    std::uint32_t sectionId = 0;
    int chunk = 0;
    // None when the song no longer has the section.
    std::optional<int> section;
    // The section's stored lines that it shows.
    std::optional<LineRange> lines;

    [[nodiscard]] int firstLine() const { return lines ? lines->first : -1; }
  };

  [[nodiscard]] std::optional<std::uint32_t> arrangement() const;
  std::vector<PreviewSlide> take(const PreviewRead::Slides& derived, const QString& text,
                                 const pb::Song& song);
  // For each slide, the step of the arrangement that it belongs to, or -1.
  [[nodiscard]] std::vector<int> places() const;
  void followCaret();
  void moveCaret(int section, const Slide& slide, bool focus);

  QPointer<SongEditorViewModel> editor_;
  std::vector<Slide> slides_;
  std::optional<SongLyricsCaret> seenCaret_;
  // Which piece of its section the caret is in.
  int caretChunk_ = 0;
};

// The slide whose note is being edited: the filmstrip's current one, if it was cut from a section.
[[nodiscard]] std::optional<SongNoteSlide> noteSlide(const FilmstripModel& film);

}  // namespace qlm
