/*
 * Works out what a song page shows: the header chips, the value and the editable text of each
 * property, and the slide counts of sections. Each property has a display form, built from its
 * edit text where it has one, and a chip shows a shortened display form. The mode decides whether
 * tags get chips of their own or join the fields behind the last chip.
 */
#include "models/song/song_page.h"

#include <QTextBoundaryFinder>
#include <array>
#include <utility>

#include "models/song/song_details.h"
#include "models/song/song_key.h"
#include "models/song/song_texts.h"
#include "models/theme/theme_row_text.h"
#include "platform/wording.h"

namespace qlm {

using enum SongPropertyField;

const SongPropertyInfo& info(SongPropertyField field) {
  // The field's enumerator is the index, so these rows have to follow the order of the
  // enumeration.
  static const auto fields = std::to_array<SongPropertyInfo>({
      {"authors", "Authors", "user"},
      {"key", "Key", "music-key", true},
      {"ccli", "CCLI number", "ccli"},
      {"tags", "Tags", "tag"},
      {"tempo", "Tempo", "tempo"},
      {"time", "Time", "time", true},
      {"copyright", "Copyright", "ccli"},
      {"theme", "Theme", "theme", true},
  });
  return fields[std::to_underlying(field)];
}

namespace SongPage {
namespace {

// A property without a value shows its fallback and is marked empty; only a missing CCLI number on
// a song's own page is also a caution.
SongHeaderChip fieldChip(const pb::Song& song, SongPropertyField field, SongPageMode mode) {
  const auto value = propertyValue(song, field);
  const QString& fallback = field == ccli ? ccliChip : info(field).label;
  return {.id = "field-" + info(field).id,
          .text = value ? chipFace(*value) : fallback,
          .isEmpty = !value,
          .isCaution = field == ccli && !value && mode == SongPageMode::song,
          .fields = {field}};
}

void appendTagChips(const pb::Song& song, std::vector<SongHeaderChip>& chips) {
  if (song.tags().empty())
    chips.push_back({.id = info(tags).id, .text = info(tags).label, .isEmpty = true, .fields = {tags}});
  for (int index = 0; index < song.tags_size(); ++index)
    chips.push_back({.id = qformat("tag-{}", index), .text = chipFace(qs(song.tags(index))), .fields = {tags}});
}

}  // namespace

std::vector<SongPageTipRun> newSongTip() {
  return {{"A line like "},
          {"Chorus", true},
          {" starts a section · a blank line starts a new slide · "},
          {worded("⌘V"), true},
          {" a lyric sheet"}};
}

int slideCount(const QStringList& lines) {
  int slides = 0;
  for (bool isInSlide = false; const auto& line : lines) {
    const bool hasWords = !isBlank(line);
    // Only the step from blank to words counts, so a, b, empty, empty, c makes two slides, and
    // blank lines at either end add none.
    if (hasWords && !isInSlide) ++slides;
    isInSlide = hasWords;
  }
  return slides;
}

QString sectionMeta(int slides, int sung) {
  return joinNonEmpty({counted(slides, "slide"), sung >= 2 ? qformat("sung {}×", sung) : QString()});
}

std::optional<QString> propertyValue(const pb::Song& song, SongPropertyField field,
                                     const ThemeName& themeName) {
  // The theme has no edit text and would look unset below, so it is settled first. It always has a
  // value: the default's name for 0, else its own name or, should none be found, "Theme 7" for 7.
  if (field == theme) {
    if (song.theme() == 0) return ThemeRowText::unnamedDefault;
    return (themeName ? themeName(song.theme()) : std::nullopt).value_or(qformat("Theme {}", song.theme()));
  }
  const QString stored = propertyEditText(song, field);
  if (isBlank(stored)) return std::nullopt;
  if (field == key) return SongKey::label(stored);
  return field == tempo ? SongDetails::tempoTokenText(song) : stored;
}

// Gives the plain form to type over: "Bb" where the chip shows "B♭", and 72 where it shows "72
// bpm". Tags and theme give an empty string, so propertyValue reports tags as unset.
QString propertyEditText(const pb::Song& song, SongPropertyField field) {
  switch (field) {
    case authors: return SongDetails::authorsText(song);
    case key: return qs(song.key());
    case ccli: return qs(song.ccli());
    case tempo: return song.tempo_bpm() == 0 ? QString() : QString::number(song.tempo_bpm());
    case time: return qs(song.time_signature());
    case copyright: return qs(song.copyright());
    case tags:
    case theme: break;
  }
  return {};
}

QString chipFace(const QString& value) {
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, value);
  qsizetype cut = 0;
  // Counts whole characters as a reader sees them, so that a cut never splits one made of several
  // units. Text that ends within the limit comes back unchanged. Otherwise cut stops one character
  // short of the limit, which leaves room for the ellipsis: a limit of 5 would turn "abcdef" into
  // "abcd…".
  for (int count = 1; count <= chipFaceLimit; ++count) {
    const auto end = characters.toNextBoundary();
    if (end < 0 || end == value.size()) return value;
    if (count < chipFaceLimit) cut = end;
  }
  return value.left(cut).trimmed() + u'…';
}

std::vector<SongHeaderChip> headerChips(const pb::Song& song, SongPageMode mode) {
  std::vector<SongHeaderChip> chips;
  for (const auto field : {authors, key, ccli}) chips.push_back(fieldChip(song, field, mode));

  // The fields behind the last chip, whose text counts them: "+ 4" on a song's page, and "+ 5" in
  // another mode, where tags go first among them.
  std::vector remaining{tempo, time, copyright, theme};
  if (mode == SongPageMode::song) {
    appendTagChips(song, chips);
  } else {
    remaining.insert(remaining.begin(), tags);
  }
  chips.push_back({.id = "more", .text = qformat("+ {}", remaining.size()), .fields = remaining});
  return chips;
}

}  // namespace SongPage

}  // namespace qlm
