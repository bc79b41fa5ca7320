/*
 * Holds the words as one text and keeps the song's sections in line with it. Typed text goes to
 * the engine, and the sections it made are read back while the text stays as typed; a pasted sheet
 * is instead rewritten from the sections. The layout maps offsets in the text to sections, so it
 * is rebuilt after the song is read, never before. Edits are refused until the engine has rendered
 * the text once.
 */
#include "models/song/editor/song_lyrics.h"

#include <algorithm>
#include <numeric>

#include "models/song/editor/song_editor_view_model.h"
#include "models/song/song_texts.h"

namespace qlm {
namespace {

const QString coalescedField = "lyrics";

// A new song's words may be a bare heading: there is nothing yet that a pasted sheet would overwrite.
bool hasNoWords(const SongLyricsLayout& layout) {
  // Rows and lines are paired by index, and the shorter of the two ends the loop. A single lyric
  // row that is not blank is enough to answer false.
  const QStringList lines = layout.text().split(u'\n');
  const auto& rows = layout.rows();
  for (std::size_t row = 0; row < rows.size() && row < std::size_t(lines.size()); ++row) {
    if (rows[row].kind == SongLyricsRowKind::lyric && !isBlank(lines[qsizetype(row)])) return false;
  }
  return true;
}

// One stanza without a heading is just words.
bool isSheet(const pb::ParseSongTextResponse& reading) { return reading.tagged() || reading.sections_size() > 1; }

// Names the section that is sung most often, if any is repeated.
QString repeatSentence(const pb::Song& song, const pb::Arrangement& arrangement) {
  // Runs parallel to the sections, so a position here is also a section index. With sections A and
  // B sung as A B A B B it holds 2 and 3, and B is named with 3. On a tie the earlier section
  // wins.
  std::vector<std::ptrdiff_t> sung;
  for (const auto& section : song.sections())
    sung.push_back(std::ranges::count(arrangement.section_ids(), section.id()));
  const auto most = std::ranges::max_element(sung);
  // A song without sections gives the end iterator, which must be ruled out before it is read.
  if (most == sung.end() || *most < 2) return {};
  return qformat("The {} is written once and sung {} times, so a change to it changes every time it is sung.",
                 SongSectionNumbering::headings(song.sections())[most - sung.begin()].text(), *most);
}

}  // namespace

std::optional<QString> SongLyrics::render(const LyricSections& sections) const {
  pb::RenderSongTextRequest request;
  *request.mutable_sections() = sections;
  const auto answer = editor_.ask(std::move(request));
  return answer ? std::optional(OneText::normalizeLines(qs(answer->text()))) : std::nullopt;
}

// Pairs the words with the sections of the song as it stands, so the song has to be up to date
// first.
void SongLyrics::show(const QString& words) { layout = SongLyricsLayout(words, editor_.song->sections()); }

void SongLyrics::songWasRead(bool sectionsChanged) {
  isStructureStale_ = false;
  // While the text is not ready it is rendered at every read, even if no section changed, so a
  // refused render is tried again. Until one succeeds the words are shown empty and cannot be
  // edited.
  if (isReady_ && !sectionsChanged) return;
  const auto words = render(editor_.song->sections());
  isReady_ = words.has_value();
  show(words.value_or(QString()));
}

void SongLyrics::openFirstLine() {
  const QString& words = text();
  // Looks at the row at the very end of the text. Only when that is a heading is a line added.
  if (!isReady_ || words.isEmpty() || layout->rowAt(int(words.size())).kind != SongLyricsRowKind::heading) return;
  show(words + u'\n');
}

bool SongLyrics::adoptStructure() {
  // Uses readSong rather than load, which could rewrite the words under the typist. A failure is
  // remembered, and enterOnHeading tries again.
  isStructureStale_ = !editor_.readSong();
  return !isStructureStale_;
}

bool SongLyrics::setLyricsText(const QString& typed) {
  const QString words = OneText::normalizeLines(typed);
  if (!editor_.isLoaded()) return false;
  // Comes before the readiness test, since text that is already there needs no edit.
  if (words == text()) return true;
  if (!isReady_) return false;

  pb::ApplySongTextRequest request;
  request.set_song(editor_.songId());
  request.set_text(utf8(words));
  request.set_coalesce_key(utf8(editor_.coalesceKey(coalescedField)));
  const auto answer = editor_.ask(std::move(request));
  if (!answer) return false;

  editor_.noteRevision(answer->revision());
  // After the read, show pairs the typed words with the new sections. The first arrangement comes
  // last, because it asks the new layout for a heading and numbers the new sections.
  if (answer->changed()) adoptStructure();
  show(words);
  giveFirstArrangement();
  return true;
}

// Under the key of the typing, so that one undo takes back both.
void SongLyrics::giveFirstArrangement() {
  if (editor_.pageMode() != SongPageMode::newSong || !editor_.song->arrangements().empty() || !wordsHaveHeading())
    return;
  // Every section once, in written order: three sections give 0, 1, 2.
  std::vector<int> order(editor_.song->sections_size());
  std::iota(order.begin(), order.end(), 0);
  editor_.arrangements.insertArrangement(firstArrangementName, order, SongArrangements::addLabel,
                                         editor_.coalesceKey(coalescedField));
}

std::optional<SongLyricsEdit> SongLyrics::enterOnHeading(int offset) {
  // The section index of a row means nothing against sections that lag behind the text, so they
  // are read first and the layout is rebuilt.
  if (isStructureStale_) {
    if (!adoptStructure()) return std::nullopt;
    show(text());
  }
  const auto row = layout->rowAt(offset);
  if (row.kind != SongLyricsRowKind::heading || !isIndexOf(row.section, editor_.song->sections()))
    return std::nullopt;

  LyricSections bare;
  // Copies the section and then strips the copy of its lines and id, leaving the song untouched.
  // Rendered alone, its first line is the heading as the engine spells it.
  auto& section = *bare.Add() = editor_.song->sections(row.section);
  section.clear_lines();
  section.clear_id();
  const auto written = render(bare);
  return written ? layout->tidyHeading(offset, OneText::splitLines(*written).first()) : std::nullopt;
}

std::optional<pb::ParseSongTextResponse> SongLyrics::parseSheet(const QString& sheet) const {
  pb::ParseSongTextRequest request;
  request.set_text(utf8(sheet));
  auto answer = editor_.ask(std::move(request));
  return answer ? std::optional(std::move(*answer)) : std::nullopt;
}

bool SongLyrics::pasteLyrics(const QString& pasted) {
  const QString sheet = OneText::normalizeLines(pasted);
  // A paste of a single line is ordinary text, so it is turned down before the engine is asked.
  if (!isReady_ || !hasNoWords(*layout) || !sheet.contains(u'\n')) return false;
  const auto reading = parseSheet(sheet);
  return reading && isSheet(*reading) && applySheet(sheet, *reading);
}

bool SongLyrics::pasteSheet(const QString& pasted) {
  const QString sheet = OneText::normalizeLines(pasted);
  if (!isReady_ || isBlank(sheet)) return false;
  const auto reading = parseSheet(sheet);
  if (!reading || reading->sections().empty()) return false;
  // A lone stanza without a heading goes in as if typed: it shares the undo key of typing and
  // leaves no notice.
  return isSheet(*reading) ? applySheet(sheet, *reading) : setLyricsText(sheet);
}

bool SongLyrics::applySheet(const QString& sheet, const pb::ParseSongTextResponse& reading) {
  pb::ApplySongTextRequest request;
  request.set_song(editor_.songId());
  request.set_text(utf8(sheet));
  // No coalesce key is set, so the paste is an undo step of its own.
  request.set_paste(true);
  const auto answer = editor_.ask(std::move(request));
  if (!answer) return false;
  editor_.noteRevision(answer->revision());
  // Unlike typing, this reads with load, so changed sections replace the text with the engine's
  // rendering. The notice follows because it counts the sections just read.
  editor_.load();
  notice = sheetNotice(reading);
  return true;
}

QString SongLyrics::sheetNotice(const pb::ParseSongTextResponse& reading) const {
  pb::ListDerivedSlidesRequest request;
  *request.mutable_document() = editor_.pageDocument();
  QString made = counted(editor_.song->sections_size(), "section");
  // If the slides cannot be listed, the notice gives the sections alone.
  if (const auto listed = editor_.ask(request)) made += " and " + counted(listed->slides_size(), "slide");

  const auto* arrangement = editor_.arrangements.defaultArrangement();
  return joinNonEmpty({qformat("Made {}.", made), arrangement ? repeatSentence(editor_.song(), *arrangement) : "",
                       reading.guessed_chorus() ? "A stanza that repeats was read as the chorus." : "",
                       reading.had_chords() ? "Chord lines were left out." : ""},
                      " ");
}

void SongLyrics::addLyricsCaretHost(SongLyricsCaretHost& host) {
  // The hosts are not owned. Adding one twice keeps its first place, so it does not become the
  // newest.
  if (std::ranges::find(hosts_, &host) == hosts_.end()) hosts_.push_back(&host);
}

void SongLyrics::removeLyricsCaretHost(SongLyricsCaretHost& host) { std::erase(hosts_, &host); }

void SongLyrics::noteLyricsCaret(int offset) {
  const auto row = layout->rowAt(offset);
  // Outside any section, the caret and the focused section stay as they were.
  if (row.section < 0) return;
  caret = SongLyricsCaret{row.section, row.line};
  editor_.focusSection(row.section);
}

bool SongLyrics::revealSection(int section, bool focus) { return requestCaret(layout->revealOffset(section), focus); }

bool SongLyrics::requestLyricsCaret(int section, int line, bool focus) {
  return requestCaret(layout->offsetOf(section, line), focus);
}

bool SongLyrics::requestCaret(std::optional<int> offset, bool focus) const {
  if (offset && !hosts_.empty()) {
    const auto active = std::ranges::find_if(hosts_, &SongLyricsCaretHost::isActiveLyricsHost);
    (active == hosts_.end() ? hosts_.back() : *active)->placeLyricsCaret(*offset, focus);
  }
  // Tells whether the place exists, even when there is no host to move a caret in.
  return offset.has_value();
}

}  // namespace qlm
