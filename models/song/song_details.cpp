#include "models/song/song_details.h"

#include "models/song/song_texts.h"
#include "platform/wording.h"

namespace qlm {

namespace SongChipList {

QStringList commaList(const QString& text) {
  QStringList pieces;
  // "praise, , Easter," gives praise and Easter; the empty pieces, also the one after the last
  // comma, drop out.
  for (const auto& piece : text.split(u',')) {
    if (!isBlank(piece)) pieces.append(piece.trimmed());
  }
  return pieces;
}

std::optional<QStringList> adding(const QString& text, QStringList list) {
  const auto before = list.size();
  for (const auto& piece : commaList(text)) {
    // The list grows during the loop, so repeats within the text are caught too: Easter plus
    // "easter, Joy, joy" gives Easter, Joy. The spelling that came first stays.
    if (!list.contains(piece, Qt::CaseInsensitive)) list.append(piece);
  }
  return list.size() == before ? std::nullopt : std::optional(list);
}

std::optional<QStringList> removing(int index, QStringList list) {
  if (!isIndexOf(index, list)) return std::nullopt;
  list.removeAt(index);
  return list;
}

}  // namespace SongChipList

namespace SongDetails {
namespace {

QString trimmed(const std::string& text) { return qs(text).trimmed(); }

bool hasCopyright(const pb::Song& song) { return !trimmed(song.copyright()).isEmpty(); }

}  // namespace

const std::vector<CreditChoice>& creditPlacementChoices() {
  static const std::vector<CreditChoice> choices{{pb::CREDIT_PLACEMENT_FIRST_SLIDE, "First slide", "first_slide"},
                                                 {pb::CREDIT_PLACEMENT_LAST_SLIDE, "Last slide", "last_slide"},
                                                 {pb::CREDIT_PLACEMENT_NONE, "Nowhere", "none"}};
  return choices;
}

pb::CreditPlacement creditPlacement(const pb::Song& song) {
  return song.credit_placement() == pb::CREDIT_PLACEMENT_UNSPECIFIED ? pb::CREDIT_PLACEMENT_FIRST_SLIDE
                                                                     : song.credit_placement();
}

std::uint32_t tempo(const QString& text) {
  constexpr int mostDigits = 3;
  QString digits = text;
  digits.removeIf([](QChar unit) { return unit < u'0' || unit > u'9'; });
  // "120 bpm" gives 120 and "1200" also gives 120; a point is dropped like any other sign, so
  // "72.5" gives 725. An empty string fails to convert and yields 0, which the token text shows as
  // no tempo.
  return digits.left(mostDigits).toUInt();
}

bool ccliMissing(const pb::Song& song) { return trimmed(song.ccli()).isEmpty(); }

QString authorsText(const pb::Song& song) { return stringList(song.authors()).join(", "); }

QString creditLine(const pb::Song& song) {
  // Empty parts are left out of the line, so the "CCLI" prefix is added only when there is a
  // number to follow it.
  return joinNonEmpty({trimmed(song.title()), authorsText(song).trimmed(), trimmed(song.copyright()),
                       ccliMissing(song) ? QString() : "CCLI " + trimmed(song.ccli())});
}

QString creditReadout(const pb::Song& song) {
  return hasCopyright(song) ? creditLine(song) : "Add the copyright to show a credit line";
}

bool creditReadoutIsDim(const pb::Song& song) {
  // Reading the stored placement is enough here: an unspecified one means the first slide and so
  // is not hidden.
  return !hasCopyright(song) || song.credit_placement() == pb::CREDIT_PLACEMENT_NONE;
}

QString creditTokenText(const pb::Song& song) {
  if (!hasCopyright(song)) return "Add credit";
  return song.credit_placement() == pb::CREDIT_PLACEMENT_NONE ? "Credit hidden" : trimmed(song.copyright());
}

QString authorsTokenText(const pb::Song& song) {
  return song.authors().empty() ? "Add authors" : authorsText(song);
}

QString tempoTokenText(const pb::Song& song) {
  return song.tempo_bpm() == 0 ? "Tempo" : qformat("{} bpm", song.tempo_bpm());
}

QString timeTokenText(const pb::Song& song) {
  return song.time_signature().empty() ? "Time" : qs(song.time_signature());
}

QString detailsButtonHelp(const pb::Song& song, bool isOpen) {
  return joinNonEmpty({worded(isOpen ? "Hide details (⌘I)" : "Show details (⌘I)"),
                       ccliMissing(song) ? "CCLI number missing" : ""});
}

// Open details hide the dot, while the button's help goes on naming the missing number.
bool detailsButtonShowsDot(const pb::Song& song, bool isOpen) { return !isOpen && ccliMissing(song); }

}  // namespace SongDetails

}  // namespace qlm
