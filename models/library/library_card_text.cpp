/*
 * Words the library cards and finds a typed query in a title. Dates are written in the C locale,
 * so day and month names stay English on every system. match() searches folded copies of both
 * texts, then uses the origins kept by fold() to give the place in the title as it was written.
 */
#include "models/library/library_card_text.h"

#include <QDateTime>
#include <QLocale>
#include <vector>

#include "platform/strings.h"

namespace qlm::LibraryCardText {
namespace {

QString dateText(std::int64_t seconds, const std::optional<QTimeZone>& zone, const QString& pattern) {
  // Without a zone the system's own is used, which can change the calendar day.
  const QDateTime moment =
      zone ? QDateTime::fromSecsSinceEpoch(seconds, *zone) : QDateTime::fromSecsSinceEpoch(seconds);
  return QLocale::c().toString(moment.date(), pattern);
}

// A text without its case and accents, and for each of its units the place that it came from.
struct Folded {
  QString text;
  std::vector<qsizetype> origins;
};

Folded fold(const QString& original) {
  Folded folded;
  for (qsizetype place = 0; place < original.size(); ++place) {
    const QChar unit = original[place];
    const bool decomposes = unit.decompositionTag() == QChar::Canonical;
    for (const QChar part : decomposes ? QString(unit).normalized(QString::NormalizationForm_D) : QString(unit)) {
      // Drops accents split off here as well as combining marks that stood alone in the text. They
      // leave no origin, so origins can skip places.
      if (part.category() == QChar::Mark_NonSpacing) continue;
      folded.text += part.toCaseFolded();
      folded.origins.push_back(place);
    }
  }
  // One entry past the end, so that match() can read origins[last + 1] for a match that closes the
  // title.
  folded.origins.push_back(original.size());
  return folded;
}

}  // namespace

QString lastUsedText(std::int64_t usedAt, const std::optional<QTimeZone>& zone) {
  return usedAt == 0 ? QString() : "Last used " + dateText(usedAt, zone, "d MMM yy");
}

QString showLine(std::optional<std::uint32_t> slideCount, std::int64_t updatedAt,
                 const std::optional<QTimeZone>& zone) {
  return joinNonEmpty({slideCount ? counted(*slideCount, "slide") : QString(),
                       updatedAt == 0 ? QString() : "edited " + dateText(updatedAt, zone, "ddd d MMM")});
}

QString foldTitle(int count, const QString& noun) { return counted(count, "untitled " + noun); }

QString noSongMatches(const QString& query) { return qformat("No song matches “{}”.", query); }

QString noShowMatches(const QString& query) { return qformat("No show matches “{}”.", query); }

QString newSongTitled(const QString& query) { return qformat("New song “{}”", query); }

std::optional<Match> match(const QString& query, const QString& title) {
  const QString wanted = fold(query.trimmed()).text;
  // Spaces or lone accents fold to nothing, and an empty text would be found at 0 in every title.
  if (wanted.isEmpty()) return std::nullopt;
  const Folded searched = fold(title);
  const qsizetype found = searched.text.indexOf(wanted);
  if (found < 0) return std::nullopt;
  const qsizetype start = searched.origins[found];
  // A match may end inside a character that has several parts, such as a Hangul syllable.
  const qsizetype last = found + wanted.size() - 1;
  const qsizetype end = std::max(searched.origins[last] + 1, searched.origins[last + 1]);
  return Match{start, end - start};
}

}  // namespace qlm::LibraryCardText
