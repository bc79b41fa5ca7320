/*
 * Turns a selection, made in the words text or in one box, into spans over each box's stored
 * words, then reads or edits the formatting under those spans. The words text and a box's stored
 * text can have different offsets, so elementLines pairs their lines first and wordsSelection
 * shifts the offsets across; wordsFormatting goes the other way, to draw stored runs in the words
 * text. The questions isOn, colour and level walk the spans against the runs and levels. The
 * presses toggle, clearStyles, setColour and setLevel build a list of ops and hand it to the
 * editor in one sendEdits call. Nothing is cached here: each call reads the editor's present
 * state.
 */
#include "models/show/editor/show_formatting.h"

#include <algorithm>
#include <set>

#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

bool isBlank(QStringView text) { return text.trimmed().isEmpty(); }

// One line of stored words without its line break; `start` is its offset in the whole text, breaks
// included.
struct StoredLine {
  int start = 0;
  QString text;
};

// Lines of a box's stored words: CR, LF, CRLF and LFCR each end one.
std::vector<StoredLine> textLines(const QString& text) {
  // There is at least one line, even for empty text, and a break at the very end adds an empty
  // last line. "a\r\nb" gives "a" at 0 and "b" at 3.
  std::vector<StoredLine> lines;
  int start = 0;
  for (int at = 0; at < text.size(); ++at) {
    const QChar unit = text[at];
    if (unit != u'\r' && unit != u'\n') continue;
    lines.push_back({start, text.mid(start, at - start)});
    // Only the opposite character joins the break just met, so "\n\n" stays two breaks with an
    // empty line between them while "\r\n" counts as one.
    const QChar partner = unit == u'\n' ? u'\r' : u'\n';
    if (at + 1 < text.size() && text[at + 1] == partner) ++at;
    start = at + 1;
  }
  lines.push_back({start, text.mid(start)});
  return lines;
}

// Where a line of the words text starts and ends.
std::pair<int, int> lineBounds(const QString& text, int line) {
  return {OneText::startOfLine(text, line), OneText::endOfLine(text, line)};
}

// Where every line of a text starts and ends, found in one pass.
std::vector<std::pair<int, int>> allLineBounds(const QString& text) {
  std::vector<std::pair<int, int>> bounds;
  int start = 0;
  // The loop runs one step past the last character so that the last line, which has no break after
  // it, is recorded too. "ab\nc" gives (0, 2) and (3, 4).
  for (int at = 0; at <= int(text.size()); ++at) {
    if (at == int(text.size()) || text[at] == u'\n') {
      bounds.emplace_back(start, at);
      start = at + 1;
    }
  }
  return bounds;
}

// No value means that the run leaves this colour unset, which colour() counts as a state of its
// own beside the real colours.
std::optional<QString> colourText(ShowTextColourKind kind, const pb::InlineRun& run) {
  if (!run.has_style()) return std::nullopt;
  const auto& style = run.style();
  if (kind == ShowTextColourKind::text)
    return style.has_color() ? std::optional(hexOf(style.color())) : std::nullopt;
  return style.has_highlight() ? std::optional(hexOf(style.highlight())) : std::nullopt;
}

}  // namespace

QString ShowFormatting::levelName(pb::LineLevel level) {
  if (level == pb::LINE_LEVEL_TITLE) return "title";
  return level == pb::LINE_LEVEL_HEADING ? "heading" : "body";
}

// The element holding the slide's words and those words as stored. The index comes from the blocks
// and the box from the stored slide, so it is checked against the slide's elements before use; a
// box without static text gives nothing.
std::optional<std::pair<std::uint32_t, QString>> ShowFormatting::wordsElement(int slide) const {
  const auto* stored = editor_.storedSlide(slide);
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!stored || !blocks) return std::nullopt;
  const std::uint32_t element = blocks->words();
  if (element >= std::uint32_t(stored->elements_size())) return std::nullopt;
  const pb::Element& box = stored->elements(int(element));
  if (!box.has_text() || !box.text().content().has_static_text()) return std::nullopt;
  return std::pair(element, qs(box.text().content().static_text()));
}

// Pairs a slide's lines in the words text with the lines of its stored box, one to one from the
// first stored line that isn't blank. Stored "\n\nA\nB\n" against the shown lines "A" and "B"
// gives the starts 2 and 4. Any difference gives nothing instead of a partial pairing, since a
// wrong start would put a style on the wrong words.
std::optional<ShowFormatting::BoxLines> ShowFormatting::elementLines(int slide, LineSpan boxLines,
                                                                     const QStringList& shown) const {
  const auto words = wordsElement(slide);
  if (!words || boxLines.start < 0) return std::nullopt;
  const auto lines = textLines(words->second);
  const auto first = std::ranges::find_if(lines, [](const StoredLine& line) { return !isBlank(line.text); });
  if (first == lines.end()) return std::nullopt;
  const auto f = int(first - lines.begin());
  BoxLines paired{words->first, {}};
  int k = 0;
  for (; boxLines.start + k < boxLines.end; ++k) {
    const int line = boxLines.start + k;
    if (line >= shown.size() || f + k >= std::ssize(lines)) return std::nullopt;
    const StoredLine& stored = lines[std::size_t(f + k)];
    // Canonically equivalent words are the same words.
    if (shown[line].normalized(QString::NormalizationForm_C) !=
        stored.text.normalized(QString::NormalizationForm_C))
      return std::nullopt;
    paired.starts.push_back(stored.start);
  }
  // Stored lines left over after the pairing may only be blank. This also refuses an empty range,
  // because the first line with words is then left over.
  for (auto rest = std::size_t(f + k); rest < lines.size(); ++rest) {
    if (!isBlank(lines[rest].text)) return std::nullopt;
  }
  return paired;
}

// Makes at most one span for each slide, running from the first selected character to the last in
// the stored box. Slides whose lines can't be paired are passed over, and the others still get
// their spans.
ShowWordsSelection ShowFormatting::wordsSelection(int location, int length) const {
  const QString& text = editor_.wordsText();
  if (length < 1 || location < 0) return ShowWordsSelection::none;
  const int a = std::max(location, 0);
  // Added in 64 bits, so a very large length is cut to the end of the text and can't overflow.
  const int b = int(std::min<qint64>(qint64(location) + length, text.size()));
  if (a >= b) return ShowWordsSelection::none;
  ShowWordsSelection selection;
  const auto slides = ShowWords::slideLines(text);
  const QStringList shown = OneText::splitLines(text);
  for (int s = 0; s < std::ssize(slides); ++s) {
    const LineSpan range = slides[std::size_t(s)];
    const auto paired = range.count() > 0 ? elementLines(s, range, shown) : std::nullopt;
    if (!paired) continue;
    std::optional<ShowWordsSpan> span;
    for (int n = range.start; n < range.end; ++n) {
      const int k = n - range.start;
      const auto [p, q] = lineBounds(text, n);
      const int x = std::max(a, p);
      const int y = std::min(b, q);
      // A line touched only at its break, or an empty one, has no selected characters and neither
      // starts nor extends the span.
      if (x >= y) continue;
      const int offset = paired->starts[std::size_t(k)];
      // Moves from words offsets to stored offsets. With a line at 10 to 15 that is stored from 4,
      // a selection starting at 12 gives a start of 12 - 10 + 4 = 6.
      if (!span) span = ShowWordsSpan{s, paired->element, x - p + offset, 0, k, k};
      span->end = y - p + offset;
      span->lastLine = k;
    }
    if (span && span->start < span->end) selection.spans.push_back(*span);
  }
  return selection;
}

// Unlike wordsElement, this takes any element of the slide, not just the one that the blocks name
// as its words.
std::optional<QString> ShowFormatting::boxWords(int slide, std::uint32_t element) const {
  const auto* stored = editor_.storedSlide(slide);
  if (!stored || element >= std::uint32_t(stored->elements_size())) return std::nullopt;
  const pb::Element& box = stored->elements(int(element));
  if (!box.has_text() || !box.text().content().has_static_text()) return std::nullopt;
  return qs(box.text().content().static_text());
}

// A range that is empty, reversed or outside the stored words is refused, not clamped, and so is a
// box with only blank text.
std::optional<ShowWordsSpan> ShowFormatting::boxSpan(int slide, std::uint32_t element,
                                                     std::optional<int> start, std::optional<int> end) const {
  const auto words = boxWords(slide, element);
  if (!words || isBlank(*words)) return std::nullopt;
  const int s = start.value_or(0);
  const int e = end.value_or(int(words->size()));
  if (s < 0 || s >= e || e > words->size()) return std::nullopt;
  const auto lines = textLines(*words);
  // The words aren't all blank, so at least one line is kept and front() and back() below have
  // something to read.
  std::vector<int> kept;
  for (int i = 0; i < std::ssize(lines); ++i) {
    if (!isBlank(lines[std::size_t(i)].text)) kept.push_back(i);
  }
  const auto lineOf = [&](int offset) {
    const auto starting =
        std::ranges::count_if(lines, [&](const StoredLine& line) { return line.start <= offset; });
    return std::clamp(int(starting) - 1 - kept.front(), 0, kept.back() - kept.front());
  };
  // The end is exclusive, so the last line is the one holding the character before it.
  return ShowWordsSpan{slide, element, s, e, lineOf(s), lineOf(e - 1)};
}

// Whether the slide's blocks describe this span's box. If so, runs() and levels() read from the
// blocks, and otherwise from the stored element.
bool ShowFormatting::inBlocks(const ShowWordsSpan& span) const {
  const auto* blocks = editor_.slideBlocksAt(span.slide);
  return blocks && blocks->blocker() == pb::RenderShowTextResponse::REASON_UNSPECIFIED &&
         !blocks->wordless() && blocks->words() == span.element;
}

// Points into the stored slide and copies nothing; null when the element is out of range or isn't
// text.
const pb::TextElement* ShowFormatting::storedText(const ShowWordsSpan& span) const {
  const auto* stored = editor_.storedSlide(span.slide);
  if (!stored || span.element >= std::uint32_t(stored->elements_size())) return nullptr;
  const pb::Element& box = stored->elements(int(span.element));
  return box.has_text() ? &box.text() : nullptr;
}

std::vector<pb::InlineRun> ShowFormatting::runs(const ShowWordsSpan& span) const {
  std::vector<pb::InlineRun> found;
  if (inBlocks(span)) {
    const auto& shown = editor_.slideBlocksAt(span.slide)->inline_runs();
    found.assign(shown.begin(), shown.end());
  } else if (const auto* text = storedText(span)) {
    found.assign(text->inline_runs().begin(), text->inline_runs().end());
  }
  // isOn() and colour() sweep from left to right and need this order. The sort is stable, so runs
  // with the same start keep their given order.
  std::ranges::stable_sort(found, {}, &pb::InlineRun::start);
  return found;
}

std::vector<pb::LineLevel> ShowFormatting::levels(const ShowWordsSpan& span) const {
  std::vector<pb::LineLevel> found;
  const auto add = [&](const auto& levels) {
    for (const int level : levels) found.push_back(pb::LineLevel(level));
  };
  if (inBlocks(span)) {
    add(editor_.slideBlocksAt(span.slide)->line_levels());
  } else if (const auto* text = storedText(span)) {
    add(text->line_levels());
  }
  return found;
}

// On only when runs with the style cover every character of every span. For a span 2 to 8, bold
// runs 0 to 5 and 5 to 9 answer true; if the second began at 6, character 5 would be a gap and the
// answer false.
bool ShowFormatting::isOn(ShowTextToggle toggle, const ShowWordsSelection& selection) const {
  if (selection.isEmpty()) return false;
  for (const ShowWordsSpan& span : selection.spans) {
    std::int64_t at = span.start;
    bool covered = false;
    for (const pb::InlineRun& run : runs(span)) {
      const std::int64_t end = std::int64_t(run.start()) + run.len();
      // An empty run, or one that ends within what is already covered, adds nothing and must not
      // fail the test.
      if (end <= at) continue;
      if (run.start() > at || !isSet(toggle, run.style())) return false;
      if (end >= span.end) {
        covered = true;
        break;
      }
      at = end;
    }
    if (!covered) return false;
  }
  return true;
}

// Collects the distinct colours under the selection, with uncoloured stretches counted as one
// more. A span 0 to 10 with red on only its first 4 characters is mixed. An empty selection is
// uniform with no colour.
ShowTextColourState ShowFormatting::colour(ShowTextColourKind kind,
                                           const ShowWordsSelection& selection) const {
  std::set<std::optional<QString>> seen;
  for (const ShowWordsSpan& span : selection.spans) {
    std::int64_t at = span.start;
    for (const pb::InlineRun& run : runs(span)) {
      const std::int64_t start = run.start();
      const std::int64_t end = start + run.len();
      if (!(at < end && start < span.end)) continue;
      // The gap before this run has no colour; the check after the loop does the same for the tail
      // of the span.
      if (at < start) seen.insert(std::nullopt);
      seen.insert(colourText(kind, run));
      at = end;
    }
    if (at < span.end) seen.insert(std::nullopt);
  }
  if (seen.size() > 1) return ShowTextColourState::mixed();
  return ShowTextColourState::uniform(seen.empty() ? std::nullopt : *seen.begin());
}

// Lines past the end of the known levels count as body. Mixed levels and an empty selection both
// give no value.
std::optional<pb::LineLevel> ShowFormatting::level(const ShowWordsSelection& selection) const {
  std::set<int> seen;
  for (const ShowWordsSpan& span : selection.spans) {
    const auto known = levels(span);
    for (int line = span.firstLine; line <= span.lastLine; ++line)
      seen.insert(line < std::ssize(known) ? int(known[std::size_t(line)]) : int(pb::LINE_LEVEL_BODY));
  }
  if (seen.size() != 1) return std::nullopt;
  return pb::LineLevel(*seen.begin());
}

std::vector<pb::PaletteEntry> ShowFormatting::palette(ShowTextColourKind kind) const {
  const auto& style = editor_.showStyle();
  const auto& entries = kind == ShowTextColourKind::text ? style.text_colors() : style.highlights();
  return {entries.begin(), entries.end()};
}

// Copies the change once for each span and fills in only where it applies, then sends all the ops
// together under one label.
bool ShowFormatting::styleEach(const ShowWordsSelection& selection, const pb::EditOp::StyleText& change,
                               const QString& label) {
  if (selection.isEmpty()) return false;
  std::vector<pb::EditOp> ops;
  for (const ShowWordsSpan& span : selection.spans) {
    auto& style = *ops.emplace_back().mutable_style_text();
    style = change;
    style.set_slide_index(std::uint32_t(span.slide));
    style.set_element_index(span.element);
    style.set_start(std::uint32_t(span.start));
    style.set_len(std::uint32_t(span.end - span.start));
  }
  return editor_.sendEdits(ops, label);
}

bool ShowFormatting::toggle(ShowTextToggle toggle, const ShowWordsSelection& selection) {
  // One press turns the style off where all of it has it, and on everywhere otherwise.
  const bool on = !isOn(toggle, selection);
  // Only the pressed style's field is set, so the op says nothing about the others.
  pb::EditOp::StyleText change;
  switch (toggle) {
    case ShowTextToggle::bold: change.set_bold(on); break;
    case ShowTextToggle::italic: change.set_italic(on); break;
    case ShowTextToggle::underline: change.set_underline(on); break;
    case ShowTextToggle::strike: change.set_strike(on); break;
  }
  return styleEach(selection, change, label(toggle));
}

bool ShowFormatting::clearStyles(const ShowWordsSelection& selection) {
  pb::EditOp::StyleText change;
  change.set_clear_all(true);
  return styleEach(selection, change, clearStylesLabel);
}

bool ShowFormatting::setColour(ShowTextColourKind kind, const std::optional<QString>& hex,
                               const ShowWordsSelection& selection) {
  // Without a hex the message stays empty but is still set on the change below, which is how
  // "unset this colour" differs from not mentioning the colour at all. Text that can't be read as
  // a colour sends nothing.
  pb::OptionalRgba colour;
  if (hex) {
    const auto read = rgbaFromHex(*hex);
    if (!read) return false;
    *colour.mutable_rgba() = *read;
  }
  pb::EditOp::StyleText change;
  *(kind == ShowTextColourKind::text ? change.mutable_color() : change.mutable_highlight()) = colour;
  return styleEach(selection, change, title(kind));
}

bool ShowFormatting::setLevel(pb::LineLevel level, const ShowWordsSelection& selection) {
  std::vector<pb::EditOp> ops;
  for (const ShowWordsSpan& span : selection.spans) {
    const auto known = levels(span);
    for (int line = span.firstLine; line <= span.lastLine; ++line) {
      const auto current = line < std::ssize(known) ? known[std::size_t(line)] : pb::LINE_LEVEL_BODY;
      if (current == level) continue;
      auto& property = *ops.emplace_back().mutable_set_property();
      property.set_path(
          qformat("slides[{}].elements[{}].text.line_levels[{}]", span.slide, span.element, line)
              .toStdString());
      property.mutable_value()->set_string_value(utf8(levelName(level)));
    }
  }
  if (ops.empty()) return false;
  return editor_.sendEdits(ops, levelEditLabel);
}

// The reverse of wordsSelection: lays each slide's levels and runs from the blocks over the words
// text. Slides whose lines don't pair are left without formatting.
ShowWordsFormatting ShowFormatting::wordsFormatting() const {
  ShowWordsFormatting drawn;
  const QString& text = editor_.wordsText();
  const auto slides = ShowWords::slideLines(text);
  const auto bounds = allLineBounds(text);
  const QStringList shown = OneText::splitLines(text);
  for (int s = 0; s < std::ssize(slides); ++s) {
    const LineSpan range = slides[std::size_t(s)];
    const auto paired = elementLines(s, range, shown);
    const auto* blocks = editor_.slideBlocksAt(s);
    if (!paired || !blocks) continue;
    for (int k = 0; k < range.count(); ++k) {
      const int n = range.start + k;
      // Body is the level assumed for lines not listed, so only the others are recorded, keyed by
      // their line in the whole words text.
      if (k < blocks->line_levels_size() && blocks->line_levels(k) != pb::LINE_LEVEL_BODY)
        drawn.levels[n] = pb::LineLevel(blocks->line_levels(k));
      if (n >= std::ssize(bounds)) continue;
      const auto [p, q] = bounds[std::size_t(n)];
      const std::int64_t l = paired->starts[std::size_t(k)];
      const std::int64_t m = l + (q - p);
      for (const pb::InlineRun& run : blocks->inline_runs()) {
        // Cuts the run to this line in stored offsets, then shifts it to the words text. For a
        // line at 20 to 25 stored from 4, a run 6 to 12 is cut to 6 to 9 and drawn at 22 for 3
        // characters. A run over several lines gives one piece for each.
        const std::int64_t x = std::max<std::int64_t>(run.start(), l);
        const std::int64_t y = std::min<std::int64_t>(std::int64_t(run.start()) + run.len(), m);
        if (x < y) drawn.runs.push_back({int(p + (x - l)), int(y - x), run.style()});
      }
    }
  }
  return drawn;
}

}  // namespace qlm
