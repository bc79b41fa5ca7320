/*
 * Moves a show's words between the engine and the editor's text, and relates lines of that text to
 * slides. The static functions work on plain text, where a slide is a run of lines that aren't
 * blank; the other methods apply them to state held by the editor model. Rendering fills the text
 * and decides whether it can be edited, and the methods that change or move words check that state
 * first. After an accepted change the show, the slide blocks and the style are read again. Placing
 * slides also needs the line counts that noteSlides stores.
 */
#include "models/show/editor/show_words.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// A line of spaces counts as blank, so it separates slides just as an empty one does.
bool isBlankLine(QStringView line) { return line.trimmed().isEmpty(); }

// Counts the empty line after a final break too: an empty text has 1 line and "a\n" has 2.
int lineCount(const QString& text) { return int(text.count(u'\n')) + 1; }

bool sameBlocks(const std::vector<pb::SlideBlocks>& shown,
                const google::protobuf::RepeatedPtrField<pb::SlideBlocks>& read) {
  // Lets callers skip the assignment when a fresh read says the same. The sizes are compared
  // first, so lists of different length don't have their messages compared.
  return std::ssize(shown) == read.size() &&
         std::ranges::equal(shown, read,
                            [](const auto& a, const auto& b) { return qlm_proto::same_message(a, b); });
}

}  // namespace

const std::vector<ShowWords::EndHint> ShowWords::endHint{
    {{"/"}, "for a block"},
    {{"Enter"}, "new line"},
    {{"Backspace"}, "on an empty line removes it"},
};

QString ShowWords::readOnlySentence(std::uint32_t slide, pb::RenderShowTextResponse::Reason reason) {
  const auto ending = [&]() -> const char* {
    switch (reason) {
      case pb::RenderShowTextResponse::REASON_EMPTY_SLIDE:
        return " is empty, so these words can't be edited as One text.";
      case pb::RenderShowTextResponse::REASON_BLANK_LINE:
        return " has a blank line inside it, so these words can't be edited as One text.";
      case pb::RenderShowTextResponse::REASON_NOT_TEXT:
        return " isn't a single text box, so these words can't be edited as One text.";
      case pb::RenderShowTextResponse::REASON_TWO_OF_A_KIND:
        return " has two blocks of one kind, so these words can't be edited as One text.";
      default: return nullptr;
    }
  }();
  // A reason without its own ending falls back to the general note, which names no slide.
  if (!ending) return readOnlyNote;
  return "Slide " + QString::number(std::uint64_t(slide) + 1) + ending;
}

QString ShowWords::wordsCoalesceKey(std::uint64_t show) {
  return ShowEditorModel::coalesceKey(show, "words");
}

// Spans run from the first line up to, but not including, the end line. "a\nb\n\nc" gives 0 to 2
// and 3 to 4. Several blank lines in a row still make one gap, and a text of blank lines gives no
// slides.
std::vector<LineSpan> ShowWords::slideLines(const QString& text) {
  std::vector<LineSpan> slides;
  std::optional<int> start;
  int index = 0;
  for (const QStringView line : QStringView(text).split(u'\n')) {
    if (!isBlankLine(line)) {
      if (!start) start = index;
    } else if (start) {
      slides.push_back({*start, index});
      start.reset();
    }
    ++index;
  }
  // A slide that reaches the last line has no blank line to close it, so it is closed here.
  if (start) slides.push_back({*start, index});
  return slides;
}

QString ShowWords::withPendingSlide(const QString& text) {
  const auto slides = slideLines(text);
  if (slides.empty()) return text;
  // Counts the lines below the last slide and tops them up to two. "a" has none and becomes
  // "a\n\n"; "a\n" has one and gets one more. Text that already has two or more is left alone, so
  // a second call changes nothing.
  const int after = lineCount(text) - slides.back().end;
  if (after == 0) return text + "\n\n";
  if (after == 1) return text + "\n";
  return text;
}

int ShowWords::slideHolding(int line, const QString& text) {
  const auto slides = slideLines(text);
  if (slides.empty()) return 0;
  const auto index = [&](auto found) { return int(found - slides.begin()); };
  if (auto found = std::ranges::find_if(slides, [&](LineSpan s) { return s.contains(line); });
      found != slides.end())
    return index(found);
  if (auto found = std::ranges::find(slides, line, &LineSpan::end); found != slides.end())
    return index(found);
  if (auto found = std::ranges::find(slides, line + 1, &LineSpan::start); found != slides.end())
    return index(found);
  return int(std::ranges::count_if(slides, [&](LineSpan s) { return s.end <= line; }));
}

std::vector<ShowPagePart> ShowWords::pageParts(const QString& text, std::optional<int> caretLine) {
  const auto slides = slideLines(text);
  if (slides.empty()) return {ShowPagePart::pending(0)};
  const int lines = lineCount(text);
  std::vector<ShowPagePart> parts;
  for (std::size_t j = 0; j < slides.size(); ++j) {
    const bool isLast = j + 1 == slides.size();
    const int end = slides[j].end;
    const int next = isLast ? lines : slides[j + 1].start;
    int partEnd = end;
    // A caret on the line after a slide, with room below it, writes on at the slide's end.
    if (caretLine == end && next - *caretLine >= (isLast ? 3 : 2)) partEnd = *caretLine + 1;
    parts.push_back(ShowPagePart::slide(int(j), {slides[j].start, partEnd}));
    if (isLast) {
      const bool caretBelow = caretLine && partEnd + 1 < *caretLine && *caretLine < next;
      parts.push_back(ShowPagePart::pending(caretBelow ? *caretLine : partEnd + 1));
    } else if (caretLine && end < *caretLine && *caretLine < next - 1) {
      parts.push_back(ShowPagePart::pending(*caretLine));
    }
  }
  return parts;
}

// Asks pageParts with the same caret, so the answer agrees with the parts for that caret.
bool ShowWords::isPendingLine(int line, const QString& text, std::optional<int> caretLine) {
  return std::ranges::any_of(pageParts(text, caretLine), [&](const ShowPagePart& part) {
    return part.isPending() && part.lines.start == line;
  });
}

std::optional<QString> ShowWords::movingSlide(const QString& text, int from, int to) {
  const auto slides = slideLines(text);
  const auto count = int(slides.size());
  // The bounds are checked before the list move below, which needs valid indexes. Moving a slide
  // onto itself gives none, as there is nothing to do.
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return std::nullopt;
  const QStringList lines = OneText::splitLines(text);
  QStringList blocks;
  for (const LineSpan slide : slides) blocks << lines.mid(slide.start, slide.count()).join(u'\n');
  blocks.move(from, to);
  // Rebuilds the text from the slides alone, so longer gaps shrink to one blank line. Moving 0 to
  // 2 in "a\n\nb\n\nc" gives "b\n\nc\n\na" and the room at the end.
  return withPendingSlide(blocks.join("\n\n"));
}

// Counts the other slides whose middle lies above y. The dragged slide is left out, so the result
// is its index after the move. With middles 10, 30 and 50, dragging slide 0 to y 40 passes only
// the one at 30 and gives 1.
int ShowWords::dropTarget(const std::vector<double>& slideMids, int from, double y) {
  int before = 0;
  for (int i = 0; i < std::ssize(slideMids); ++i) {
    if (i != from && slideMids[std::size_t(i)] < y) ++before;
  }
  return before;
}

int ShowWords::stripDropTarget(const std::vector<QRectF>& frames, int from, QPointF point) {
  int before = 0;
  for (int i = 0; i < std::ssize(frames); ++i) {
    const QRectF& frame = frames[std::size_t(i)];
    if (i == from) continue;
    // A frame comes before the point when its row lies wholly above, or when the point is at or
    // past its centre in the same row.
    if (point.y() >= frame.bottom() || (point.y() >= frame.top() && point.x() >= frame.center().x()))
      ++before;
  }
  return before;
}

QString ShowWords::themeName(std::uint64_t theme,
                             const std::vector<pb::ListThemesResponse::ThemeSummary>& themes) {
  const auto found = std::ranges::find(themes, theme, &pb::ListThemesResponse::ThemeSummary::theme);
  // Theme 0 stands for the library default even if the list were to hold such an entry. An id that
  // isn't listed reads the same way.
  return theme != 0 && found != themes.end() ? qs(found->name()) : libraryDefaultTheme;
}

std::vector<ShowThemeRow> ShowWords::themeRowChoices(
    const std::vector<pb::ListThemesResponse::ThemeSummary>& themes, std::uint64_t current) {
  std::vector<ShowThemeRow> rows{{0, libraryDefaultTheme, current == 0}};
  for (const auto& theme : themes)
    rows.push_back({theme.theme(), qs(theme.name()), theme.theme() == current});
  return rows;
}

void ShowWords::publishWords(const QString& text) {
  // Told every time, so that a view holding other typing drops it.
  editor_.wordsText.update([&](QString& shown) { shown = text; });
}

void ShowWords::renderWords() {
  pb::RenderShowTextRequest request;
  request.set_show(editor_.showId());
  const auto answer = editor_.ask(std::move(request));
  auto state = ShowWordsState::unread;
  QString sentence;
  // Without an answer the words are emptied and the state stays unread, so old text can't be
  // edited as if it were current.
  if (!answer) {
    publishWords({});
    if (!editor_.slideBlocks->empty()) editor_.slideBlocks = {};
  } else {
    const auto& slides = answer->slides();
    const auto blocked = std::ranges::find_if(slides, [](const pb::SlideBlocks& slide) {
      return slide.blocker() != pb::RenderShowTextResponse::REASON_UNSPECIFIED;
    });
    // Editing needs both the engine's yes for the whole text and no blocker on any slide.
    if (blocked == slides.end() && answer->editable()) {
      publishWords(withPendingSlide(OneText::normalizeLines(qs(answer->text()))));
      state = ShowWordsState::editable;
    } else {
      // A placed slide holds the whole text back, even when the engine could say the rest.
      publishWords({});
      state = ShowWordsState::readOnly;
      // If the text as a whole was editable, the first blocked slide explains the refusal.
      // Otherwise the answer carries its own slide and reason.
      sentence = answer->editable()
                     ? readOnlySentence(std::uint32_t(blocked - slides.begin()), blocked->blocker())
                     : readOnlySentence(answer->slide(), answer->reason());
    }
    if (!sameBlocks(editor_.slideBlocks(), slides)) editor_.slideBlocks = {slides.begin(), slides.end()};
  }
  editor_.readOnlyLine = sentence;
  // Set last, after the words, the blocks and the sentence, so whoever reacts to the state finds
  // them in place.
  editor_.wordsState = state;
}

// Refreshes the blocks without touching the words or their state, which suits a text that was just
// applied. A failed read keeps the old blocks.
void ShowWords::readSlideBlocks() {
  pb::RenderShowTextRequest request;
  request.set_show(editor_.showId());
  const auto answer = editor_.ask(std::move(request));
  if (answer && !sameBlocks(editor_.slideBlocks(), answer->slides()))
    editor_.slideBlocks = {answer->slides().begin(), answer->slides().end()};
}

bool ShowWords::setWordsText(const QString& text) {
  const QString pending = withPendingSlide(OneText::normalizeLines(text));
  if (!editor_.isLoaded()) return false;
  // Compared after normalizing, so typing that differs only in the room at the end counts as
  // already applied: "a" matches a stored "a\n\n".
  if (pending == editor_.wordsText()) return true;
  // A copy of the words held before the call, to be published again if the change doesn't go
  // through.
  const QString shown = editor_.wordsText();
  if (editor_.wordsState() != ShowWordsState::editable) {
    publishWords(shown);
    return false;
  }
  pb::ApplyShowTextRequest request;
  request.set_show(editor_.showId());
  request.set_text(utf8(pending));
  request.set_coalesce_key(utf8(wordsCoalesceKey(editor_.showId())));
  const auto response = editor_.call(pb::envelope(std::move(request)));
  if (!response) {
    publishWords(shown);
    return false;
  }
  if (response->status() == pb::Response::QLM_OK && response->has_apply_show_text()) {
    const auto& applied = response->apply_show_text();
    // The new words are stored before the reads below, so code that runs during them sees the
    // applied text. When the engine reports no change, those reads are skipped and just the
    // revision is noted.
    editor_.wordsText = pending;
    editor_.noteRevision(applied.revision());
    if (applied.changed()) {
      editor_.load();
      readSlideBlocks();
      editor_.styles.readStyle();
    }
    return true;
  }
  if (response->status() == pb::Response::QLM_ERR_INVALID_ARG) {
    // A text the engine will not match with the show: show what it holds, without a message.
    renderWords();
    return false;
  }
  if (editor_.onRefusal) editor_.onRefusal(CommandRefusal::inBand(*response));
  publishWords(shown);
  return false;
}

void ShowWords::noteWordsCaret(int offset) {
  editor_.wordsCaretLine = OneText::lineOf(editor_.wordsText(), offset);
}

bool ShowWords::requestWordsCaret(int line, bool focus) {
  const QString& text = editor_.wordsText();
  if (editor_.wordsState() != ShowWordsState::editable || line < 0 || line >= lineCount(text)) return false;
  // The host is optional. Without one no caret moves, yet the answer is still true, since it
  // speaks of the line.
  if (auto* host = editor_.wordsCaretHost()) host->placeWordsCaret(OneText::endOfLine(text, line), focus);
  return true;
}

std::optional<SongLyricsEdit> ShowWords::moveWordsLine(int caret, int direction) const {
  if (editor_.wordsState() != ShowWordsState::editable) return std::nullopt;
  return OneText::moveLine(editor_.wordsText(), caret, direction);
}

std::optional<int> ShowWords::slideJump(int caret, bool backward) const {
  const QString& text = editor_.wordsText();
  const int line = OneText::lineOf(text, caret);
  std::optional<int> target;
  for (const LineSpan slide : slideLines(text)) {
    if (backward && slide.start < line) target = slide.start;
    if (!backward && slide.start > line) {
      target = slide.start;
      break;
    }
  }
  if (!target) return std::nullopt;
  return OneText::endOfLine(text, *target);
}

std::optional<std::vector<LineSpan>> ShowWords::placedSlides() const {
  if (editor_.wordsState() != ShowWordsState::editable) return std::nullopt;
  auto slides = slideLines(editor_.wordsText());
  const auto& counts = editor_.slideLineCounts();
  // The text and the engine's slides can be out of step. A different number of slides, or one
  // slide with another line count, withholds all the spans, so no index points at the wrong slide.
  if (slides.size() != counts.size()) return std::nullopt;
  for (std::size_t i = 0; i < slides.size(); ++i) {
    if (counts[i] != slides[i].count()) return std::nullopt;
  }
  return slides;
}

void ShowWords::noteSlides(const google::protobuf::RepeatedPtrField<pb::DerivedSlide>& derived) {
  std::vector<std::optional<int>> counts;
  std::vector<std::uint64_t> ids;
  for (const pb::DerivedSlide& slide : derived) {
    // A start of 4 and an end of 6 give 2 lines. A slide with no lines gets no count, which never
    // equals a number, so placedSlides then gives none.
    counts.push_back(slide.line_end() > slide.line_start()
                         ? std::optional(int(slide.line_end() - slide.line_start()))
                         : std::nullopt);
    ids.push_back(slide.slide().slide());
  }
  editor_.slideLineCounts = std::move(counts);
  editor_.derivedSlideIds = std::move(ids);
}

void ShowWords::noteCurrentSlide(int index) {
  // The partners are told only when set answers true, with keep called before follow.
  if (!editor_.currentSlide.set(index)) return;
  if (editor_.partners.keep) editor_.partners.keep();
  if (editor_.partners.follow) editor_.partners.follow(index);
}

std::optional<int> ShowWords::focusedWordsSlide() const {
  if (editor_.wordsState() != ShowWordsState::editable) return std::nullopt;
  // Can be one past the last slide when the caret is in the room at the end.
  return slideHolding(editor_.wordsCaretLine(), editor_.wordsText());
}

bool ShowWords::revealSlide(int index) {
  const auto slides = placedSlides();
  if (!slides || index < 0 || index >= std::ssize(*slides)) return false;
  const int first = (*slides)[std::size_t(index)].start;
  if (auto* host = editor_.wordsCaretHost()) {
    host->placeWordsCaret(OneText::endOfLine(editor_.wordsText(), first), false);
    host->revealWordsLine(first);
  }
  return true;
}

std::optional<SongLyricsEdit> ShowWords::moveSlide(int from, int to) {
  // movingSlide serves here as a check of the indexes; its text is dropped, because the engine
  // makes the move and the words are read from the editor afterwards.
  if (editor_.wordsState() != ShowWordsState::editable || !movingSlide(editor_.wordsText(), from, to))
    return std::nullopt;
  pb::EditOp op;
  op.mutable_move_slide()->set_from_index(std::uint32_t(from));
  op.mutable_move_slide()->set_to_index(std::uint32_t(to));
  if (!editor_.sendEdits({op}, moveSlideLabel)) return std::nullopt;
  const QString& text = editor_.wordsText();
  const auto slides = slideLines(text);
  // The words may hold fewer slides after the edit, so the index is checked again. None here
  // doesn't mean that the move was refused.
  if (to >= std::ssize(slides)) return std::nullopt;
  const int caret = OneText::endOfLine(text, slides[std::size_t(to)].start);
  // Keeps the caret's line on the moved slide, so moving the focused slide again takes the same
  // one further.
  noteWordsCaret(caret);
  return SongLyricsEdit{text, caret};
}

bool ShowWords::canMoveSlide(int slide, int step) const {
  // Neighbours outside the text are refused by movingSlide: slide 0 with step -1 asks for -1 and
  // gives false.
  return step != 0 && editor_.wordsState() == ShowWordsState::editable &&
         movingSlide(editor_.wordsText(), slide, slide + step).has_value();
}

std::optional<SongLyricsEdit> ShowWords::moveSlideBy(int slide, int step) {
  if (!canMoveSlide(slide, step)) return std::nullopt;
  return moveSlide(slide, slide + step);
}

std::optional<SongLyricsEdit> ShowWords::moveFocusedSlide(int step) {
  const auto focused = focusedWordsSlide();
  // With the caret in the room for a new slide, the index is past the last slide and the move is
  // refused.
  return focused ? moveSlideBy(*focused, step) : std::nullopt;
}

}  // namespace qlm
