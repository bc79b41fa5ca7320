/*
 * Turns the engine's derived slides into filmstrip slides, each with a key that changes only when
 * its look may have. makeRead() copies the song and pairs it with a request for its text; take()
 * then rebuilds slides_ from both answers. cursor() and select() map between slides and the
 * editor's focus through places(), which matches slides to sung steps. caretChunk_ remembers the
 * piece of the section that the caret is in, so slides_ and the seen caret must stay in step.
 */
#include "models/song/song_preview_source.h"

#include <algorithm>
#include <numeric>

#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/song/song_texts.h"

namespace qlm {
namespace {

// Everything about a song that can change the look of any of its slides.
PreviewKey songWideKey(pb::Song song) {
  // What is cleared here must not redraw every slide: words enter through wordsKey(), notes
  // through stageContext(), and order through the list of slides itself.
  song.clear_sections();
  song.clear_section_id_mark();
  song.clear_arrangements();
  song.clear_default_arrangement();
  song.clear_slide_notes();
  return PreviewKey::of(song);
}

PreviewKey wordsKey(const pb::LyricSection& section, std::optional<LineRange> lines) {
  QStringList words = linesOf(section);
  if (lines && lines->last < words.size()) words = words.mid(lines->first, lines->last - lines->first + 1);
  return PreviewKey::of(section.label(), words.join(u'\n'));
}

std::optional<int> indexOfSection(const pb::Song& song, std::uint32_t id) {
  const auto found = std::ranges::find(song.sections(), id, &pb::LyricSection::id);
  return found == song.sections().end() ? std::nullopt : std::optional(int(found - song.sections().begin()));
}

// Maps the slide's half-open range of rendered rows to stored lines of its section. Rows that are
// not lyrics, or that belong to another section, are skipped; if none is left there is no range.
std::optional<LineRange> storedLines(const pb::DerivedSlide& slide, int section,
                                     const std::vector<SongLyricsRow>& rows) {
  std::optional<LineRange> range;
  for (std::size_t line = slide.line_start(); line < slide.line_end() && line < rows.size(); ++line) {
    const auto& row = rows[line];
    if (row.kind == SongLyricsRowKind::lyric && row.section == section)
      range = {range ? range->first : row.line, row.line};
  }
  return range;
}

}  // namespace

SongPreviewSource::SongPreviewSource(SongEditorViewModel& editor) : editor_(&editor) {
  // The cursor token is followed as well as the focused section, since a section sung twice has
  // one focus but two places.
  const auto follow = [this](const auto&... values) { (values.onChange(this, [this] { changes.emit(); }), ...); };
  follow(editor.song, editor.revision, editor.focusedSection, editor.lyrics.caret,
         editor.arrangements.selectedArrangementIndex, editor.arrangements.cursorToken);
  editor.lookChanged.connect(this, [this](PreviewLookChange change) { lookChanges.emit(change); });
}

std::optional<pb::DocumentRef> SongPreviewSource::document() const {
  return editor_ ? std::optional(editor_->pageDocument()) : std::nullopt;
}

std::uint64_t SongPreviewSource::revision() const { return editor_ ? editor_->revision() : 0; }

PreviewKey SongPreviewSource::readState() const {
  return editor_ ? PreviewKey::of(editor_->song(), revision(), arrangement()) : PreviewKey();
}

// The notes are put alone into an empty song, so that typing a note changes this key and leaves
// the slides' own keys as they were.
std::optional<PreviewKey> SongPreviewSource::stageContext() const {
  if (!editor_) return std::nullopt;
  pb::Song notes;
  *notes.mutable_slide_notes() = editor_->song->slide_notes();
  return PreviewKey::of(notes);
}

// None when no arrangement is selected; places() then takes the sections in the order they are
// written.
std::optional<std::uint32_t> SongPreviewSource::arrangement() const {
  if (!editor_ || !editor_->arrangements.selected()) return std::nullopt;
  return editor_->arrangements.selectedArrangementIndex();
}

PreviewRead SongPreviewSource::makeRead() {
  // A copy, because the answers come later: take() must match them with the song that the text was
  // rendered from, not with one edited since.
  pb::Song song = editor_ ? editor_->song() : pb::Song();
  // A slide's lines are counted in the text as the engine writes it, not as it was typed.
  pb::RenderSongTextRequest text;
  *text.mutable_sections() = song.sections();
  return {.document = document().value_or(pb::DocumentRef()),
          .arrangement = arrangement(),
          .text = pb::envelope(std::move(text)),
          .take = [this, song = std::move(song)](const auto& derived, const auto& answer) {
            // A refused text counts as empty.
            return take(derived, answer ? qs(answer->render_song_text().text()) : QString(), song);
          }};
}

std::vector<PreviewSlide> SongPreviewSource::take(const PreviewRead::Slides& derived, const QString& text,
                                                  const pb::Song& song) {
  const SongLyricsLayout layout(OneText::normalizeLines(text), song.sections());
  const auto headings = SongSectionNumbering::headings(song.sections());
  const PreviewKey songWide = songWideKey(song);

  // slides_ and the returned list run in parallel, so an index from the filmstrip also picks the
  // entry here.
  slides_.clear();
  std::vector<PreviewSlide> shown;
  for (int index = 0; index < derived.size(); ++index) {
    const pb::DerivedSlide& cut = derived[index];
    Slide& slide = slides_.emplace_back(cut.section_id(), int(cut.chunk()), indexOfSection(song, cut.section_id()));
    SongPreviewThumb thumb{index, cut.section_id(), slide.chunk, int(cut.chunks())};
    PreviewKey words;
    // A slide whose section has left the song keeps an empty heading and no lines.
    if (slide.section) {
      slide.lines = storedLines(cut, *slide.section, layout.rows());
      thumb.section = headings[*slide.section].text();
      words = wordsKey(song.sections(*slide.section), slide.lines);
    }
    // The first and the last slide may carry the credit line.
    shown.push_back({PreviewKey::of(cut.section_id(), cut.chunk(), cut.chunks(), words, qs(cut.slide().first_line()),
                                    qs(cut.slide().second_line()), index == 0, index == derived.size() - 1, songWide),
                     std::move(thumb)});
  }
  // The new cut may have moved the caret's line into another chunk.
  followCaret();
  return shown;
}

// Walks steps and slides together. With the order V1 C V2 C, and V1 cut in two, the five slides
// get 0, 0, 1, 2, 3. A step whose section has no slide next in line takes none, and a slide that
// no step claims keeps -1, as do those after it. The editor must still exist.
std::vector<int> SongPreviewSource::places() const {
  const auto& sections = editor_->song->sections();
  std::vector<int> steps = editor_->arrangements.order();
  if (!arrangement()) {
    steps.resize(sections.size());
    std::iota(steps.begin(), steps.end(), 0);
  }

  std::vector<int> placed(slides_.size(), -1);
  std::size_t next = 0;
  for (int step = 0; step < std::ssize(steps); ++step) {
    if (!isIndexOf(steps[step], sections)) continue;
    const auto continues = [&, id = sections[steps[step]].id()](bool opening) {
      return next < slides_.size() && slides_[next].sectionId == id && (slides_[next].chunk == 0) == opening;
    };
    // A step takes one chunk 0 and then only later chunks, so a section sung twice in a row is
    // split between its two steps.
    for (bool opening = true; continues(opening); opening = false) placed[next++] = step;
  }
  return placed;
}

void SongPreviewSource::noteCursor() {
  const auto caret = editor_ ? editor_->lyrics.caret() : std::nullopt;
  // Only a caret that moved is followed; otherwise the chunk set by select() stands.
  if (std::exchange(seenCaret_, caret) != caret) followCaret();
}

// A caret between two slides counts as in the later one, and one past them all as in the last.
void SongPreviewSource::followCaret() {
  if (!seenCaret_) return;
  caretChunk_ = 0;
  for (const Slide& slide : slides_) {
    if (slide.section != seenCaret_->section) continue;
    caretChunk_ = slide.chunk;
    if (slide.lines && slide.lines->last >= seenCaret_->line) return;
  }
}

PreviewCursor SongPreviewSource::cursor() const {
  if (!editor_ || slides_.empty()) return {};
  if (!editor_->focusedSection()) return {.current = 0};
  // Without an arrangement, a section's index is also its step in places().
  const auto place = arrangement() ? editor_->arrangements.cursorTokenPosition() : editor_->focusedSection();
  if (!place) return {.unsung = true};

  PreviewCursor found;
  const auto placed = places();
  for (int index = 0; index < std::ssize(placed); ++index) {
    if (placed[index] != *place) continue;
    found.current = index;
    // If no slide of the step has the caret's chunk, the step's last slide stays current.
    if (slides_[index].chunk == caretChunk_) break;
  }
  return found;
}

bool SongPreviewSource::select(int index) {
  if (!editor_ || !isIndexOf(index, slides_)) return false;
  const int place = places()[index];
  if (place < 0) return false;

  int section = place;
  if (arrangement()) {
    // A step is not a section: in V1 C V2 C, step 3 is section 1.
    section = editor_->arrangements.order()[place];
    editor_->arrangements.cursorToken = place;
  }
  // Set before the focus and the caret move, so that a cursor() read during those changes already
  // finds this chunk.
  caretChunk_ = slides_[index].chunk;
  editor_->focusSection(section);
  moveCaret(section, slides_[index], false);
  return true;
}

bool SongPreviewSource::open(int index) {
  // Only the line comes from the slide; the section is the focused one, so the slide should have
  // been selected first.
  if (!editor_ || !editor_->focusedSection() || !isIndexOf(index, slides_)) return false;
  moveCaret(*editor_->focusedSection(), slides_[index], true);
  return true;
}

// The move is marked as seen, or it would choose the current slide a second time.
void SongPreviewSource::moveCaret(int section, const Slide& slide, bool focus) {
  editor_->lyrics.requestLyricsCaret(section, slide.firstLine(), focus);
  seenCaret_ = editor_->lyrics.caret();
}

std::optional<SongNoteSlide> noteSlide(const FilmstripModel& film) {
  const auto& thumbs = film.thumbs();
  const int current = film.currentIndex();
  // Rejects an index outside the strip, and section id 0.
  if (!isIndexOf(current, thumbs) || thumbs[current].sectionId == 0) return std::nullopt;
  return SongNoteSlide{thumbs[current].sectionId, std::uint32_t(thumbs[current].chunk)};
}

}  // namespace qlm
