/*
 * Maps item kinds to and from the protocol's document references, and turns counts, sizes and
 * outcomes into the words the sheets show. The switches over the kinds have to stay in step with
 * the enum, and the summaries are built from the smaller helpers here, so a change to items or
 * size reaches both sheets. Nothing keeps state between calls.
 */
#include "models/collections/collection_text.h"

#include <algorithm>
#include <cmath>

namespace qlm {
namespace {

// An empty name counts as blank too, because the loop finds nothing to object to.
bool isBlank(const QString& name) {
  for (const QChar c : name)
    if (c != ' ' && c != '\t') return false;
  return true;
}

QString mediaFiles(std::uint64_t count) {
  return count == 1 ? QString("1 media file") : QString("%1 media files").arg(count);
}

}  // namespace

// Guards the cast from a plain number. The upper bound is the last kind, passage, and must move if
// a kind is added.
std::optional<CollectionItemKind> collectionItemKind(int raw) {
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<CollectionItemKind>(raw);
}

CollectionPickRow::CollectionPickRow(CollectionItemKind kind, std::uint64_t documentId, const QString& name,
                                     bool isChecked)
    : kind(kind), documentId(documentId), name(isBlank(name) ? CollectionText::kindWord(kind) : name),
      isChecked(isChecked) {}

QString CollectionPickRow::id() const { return QString("%1-%2").arg(static_cast<int>(kind)).arg(documentId); }
QString CollectionPickRow::kindText() const { return CollectionText::kindWord(kind); }

// The outcome is recognised by its displayed word, so a row's outcome must come from outcomeWord.
// Any other text makes the row count as new.
bool CollectionPreviewRow::isCopy() const { return outcome == CollectionText::copyWord; }
bool CollectionPreviewRow::isSame() const { return outcome == CollectionText::sameWord; }

namespace CollectionText {

QString kindWord(CollectionItemKind kind) {
  switch (kind) {
    case CollectionItemKind::theme: return "Theme";
    case CollectionItemKind::show: return "Show";
    case CollectionItemKind::playlist: return "Playlist";
    case CollectionItemKind::transition: return "Transition";
    case CollectionItemKind::song: return "Song";
    case CollectionItemKind::passage: return "Passage";
  }
  return "Theme";
}

QString plural(CollectionItemKind kind) { return kindWord(kind) + "s"; }

// An outcome number that isn't known here reads as new, so it is still listed among the changes.
QString outcomeWord(int outcome) {
  if (outcome == pb::PreviewImportResponse::OUTCOME_SAME) return sameWord;
  if (outcome == pb::PreviewImportResponse::OUTCOME_COPY) return copyWord;
  return newWord;
}

pb::DocumentRef reference(CollectionItemKind kind, std::uint64_t id) {
  pb::DocumentRef ref;
  switch (kind) {
    case CollectionItemKind::theme: ref.set_theme(id); break;
    case CollectionItemKind::show: ref.set_show(id); break;
    case CollectionItemKind::playlist: ref.set_playlist(id); break;
    case CollectionItemKind::transition: ref.set_transition(id); break;
    case CollectionItemKind::song: ref.set_song(id); break;
    case CollectionItemKind::passage: ref.set_passage(id); break;
  }
  return ref;
}

std::optional<CollectionItemKind> kindOf(const pb::DocumentRef& reference) {
  switch (reference.kind_case()) {
    case pb::DocumentRef::kSong: return CollectionItemKind::song;
    case pb::DocumentRef::kShow: return CollectionItemKind::show;
    case pb::DocumentRef::kPlaylist: return CollectionItemKind::playlist;
    case pb::DocumentRef::kTheme: return CollectionItemKind::theme;
    case pb::DocumentRef::kPassage: return CollectionItemKind::passage;
    case pb::DocumentRef::kTransition: return CollectionItemKind::transition;
    case pb::DocumentRef::KIND_NOT_SET: break;
  }
  return std::nullopt;
}

// Steps up a unit for each factor of 1000 and stops at the last one, so 10^18 bytes read "1000000
// TB". The unit is chosen before rounding, which is why 999600 bytes, or 999.6 KB, read "1000 KB"
// and not "1 MB".
QString size(std::uint64_t bytes) {
  if (bytes < 1000) return bytes == 1 ? QString("1 byte") : QString("%1 bytes").arg(bytes);
  static const char* const units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1000.0;
  int unit = 0;
  while (value >= 1000.0 && unit < 3) {
    value /= 1000.0;
    ++unit;
  }
  QString number;
  // Below ten, one decimal is kept unless it is zero: 1.25 becomes "1.3", while 9.96 rounds to
  // 10.0 and reads "10".
  if (value < 10.0) {
    const double tenths = std::round(value * 10.0) / 10.0;
    number = tenths == std::floor(tenths) ? QString::number(static_cast<std::int64_t>(tenths))
                                          : QString::asprintf("%.1f", tenths);
  } else {
    number = QString::number(static_cast<std::uint64_t>(std::round(value)));
  }
  return number + " " + units[unit];
}

QString items(std::uint64_t count) { return count == 1 ? QString("1 item") : QString("%1 items").arg(count); }

QString exportSummary(const pb::ExportDocumentResponse& answer) {
  QString phrase = items(answer.documents());
  const auto included = answer.media_included();
  const auto leftOut = answer.media_left_out();
  // Three shapes follow: no media at all, media only left out, and media included with perhaps
  // some left out. Only the second adds "to relink".
  if (included == 0 && leftOut == 0) return phrase;
  if (included == 0) return phrase + "; " + mediaFiles(leftOut) + " left out, to relink";
  phrase += " and " + mediaFiles(included) + " (" + size(answer.media_bytes()) + ")";
  if (leftOut > 0) phrase += "; " + mediaFiles(leftOut) + " left out";
  return phrase;
}

// The path is lowered but the extension isn't, so fileExtension itself must stay in lower case.
bool isCollectionPath(const QString& path) { return path.toLower().endsWith("." + fileExtension); }

QString refusalSentence(const CommandRefusal& refusal) {
  return refusal.message.isEmpty() ? QString("Quillmere couldn't do that.") : refusal.message;
}

double jobFraction(const pb::JobProgress& report) {
  // Avoids dividing by zero. The clamp below keeps a job that reports 9 of 4 done at 1.
  if (report.total() == 0) return 0.0;
  return std::clamp(double(report.done()) / double(report.total()), 0.0, 1.0);
}

}  // namespace CollectionText

}  // namespace qlm
