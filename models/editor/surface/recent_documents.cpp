/*
 * Merges the latest songs, passages and media files into one short list. Each kind is asked for on
 * its own and its rows are appended without a date text or a picture. `read` then sorts and cuts
 * the joined list, and fills in those two only for the rows that remain, from the stamp and the
 * target that the first step set.
 */
#include "models/editor/surface/recent_documents.h"

#include <QLocale>
#include <algorithm>

#include "models/client/engine_picture.h"
#include "models/editor/document_ref.h"
#include "models/editor/page/media_page_values.h"
#include "models/editor/surface/playlist_needs.h"
#include "platform/strings.h"

namespace qlm::RecentDocuments {

namespace {

using Kind = PlaylistMember::Kind;
using Rows = std::vector<RecentRow>;

constexpr std::int64_t minute = 60;
constexpr std::int64_t hour = 60 * minute;
constexpr int daysInWeek = 7;

void addSongs(CoreClient& core, Rows& rows) {
  const auto songs = listSongs(core, pb::ListSongsRequest::SONG_SORT_RECENTLY_EDITED, countOfEachKind);
  if (!songs) return;
  for (const auto& song : *songs) {
    const QString title = ServiceListItemNode::displayTitle(qs(song.title()), pb::ITEM_KIND_SONG);
    // Only the text before the first line break fits the thumbnail; a song whose first line is
    // empty shows its title there instead.
    const QString firstLine = qs(song.first_line()).section(u'\n', 0, 0);
    rows.push_back({.target = {Kind::song, song.song()},
                    .title = title,
                    .subtitle = joinNonEmpty({label(EditorPageKind::song), authorsLine(song)}),
                    .stamp = song.updated_at(),
                    .thumbnailText = firstLine.isEmpty() ? title : firstLine});
  }
}

void addPassages(CoreClient& core, Rows& rows) {
  pb::ListPassagesRequest request;
  request.set_sort(pb::ListPassagesRequest::PASSAGE_SORT_RECENTLY_EDITED);
  request.mutable_page()->set_limit(countOfEachKind);
  const auto answer = core.ask(request);
  if (!answer) return;
  for (const auto& passage : answer->passages()) {
    const QString translation = qs(passage.translation()).toUpper();
    rows.push_back({.target = {Kind::passage, passage.passage()},
                    .title = qs(passage.title()),
                    .subtitle = joinNonEmpty({label(EditorPageKind::passage), translation}),
                    .stamp = passage.updated_at(),
                    .thumbnailText = qs(passage.title())});
  }
}

void addMedia(CoreClient& core, Rows& rows) {
  pb::ListMediaRequest request;
  request.set_sort(pb::ListMediaRequest::MEDIA_SORT_RECENTLY_ADDED);
  request.mutable_page()->set_limit(countOfEachKind);
  const auto answer = core.ask(request);
  if (!answer) return;
  for (const pb::MediaItem& item : answer->media()) {
    const MediaRow media(item);
    const QString title = qs(item.title()).trimmed().isEmpty() ? media.name : qs(item.title());
    rows.push_back({.target = {Kind::media, item.id()},
                    .title = title,
                    .subtitle = mediaSubtitle(media),
                    .stamp = item.added_at(),
                    .thumbnailText = title,
                    .mediaRow = media});
  }
}

// Takes a song or a passage only: any kind other than a song is sent as a passage. A failed
// request, or an answer without exactly one picture, gives a null image, and the row's thumbnail
// text is drawn instead.
QImage firstSlide(CoreClient& core, const PlaylistMember& document, QSize size) {
  pb::RenderPreviewsRequest request;
  *request.mutable_document() = document.kind == Kind::song ? songRef(document.id) : passageRef(document.id);
  request.add_slide_indices(0);
  request.set_width(std::uint32_t(size.width()));
  request.set_height(std::uint32_t(size.height()));
  const auto answer = core.ask(request);
  if (!answer || answer->pngs_size() != 1) return {};
  return decodePng(answer->pngs(0));
}

QString dayText(QDate day, QDate today) {
  const qint64 daysAgo = day.daysTo(today);
  // A day after today also reads as today.
  if (daysAgo <= 0) return "today";
  if (daysAgo == 1) return "yesterday";
  // Covers two to six days. From the seventh on the date itself is shown, with its year only when
  // that is not the current one.
  if (daysAgo < daysInWeek) return qformat("{} days ago", daysAgo);
  return QLocale::c().toString(day, day.year() == today.year() ? "MMM d" : "MMM d, yyyy");
}

}  // namespace

Rows read(CoreClient& core, QSize pictureSize, const QDateTime& now) {
  Rows rows;
  addSongs(core, rows);
  addPassages(core, rows);
  addMedia(core, rows);
  // Cutting comes before rendering, so that up to nine rows cost at most five pictures.
  rows = newest(std::move(rows));
  for (RecentRow& row : rows) {
    // A row with a `mediaRow` is a media file: its stamp is the time it was added, and it gets no
    // slide rendered.
    row.when = whenText(row.mediaRow ? "Added" : "Edited", row.stamp, now);
    if (!row.mediaRow && !pictureSize.isEmpty()) row.picture = firstSlide(core, row.target, pictureSize);
  }
  return rows;
}

Rows newest(Rows rows) {
  // The first half of the key puts unknown stamps last even behind times before the epoch: 50, 0
  // and -5 come out as 50, -5, 0. Among equal stamps the order of arrival stays, which in `read`
  // is songs, passages, media.
  std::ranges::stable_sort(rows, std::greater(),
                           [](const RecentRow& row) { return std::pair(row.stamp != 0, row.stamp); });
  rows.resize(std::min(rows.size(), rowCount));
  return rows;
}

QString mediaSubtitle(const MediaRow& media) {
  const auto kind = pageKindOf(media.kind);
  // A file of no known kind is called "File" and keeps its duration, since an empty kind never
  // equals `picture`.
  return joinNonEmpty(
      {kind ? label(*kind) : "File", kind == EditorPageKind::picture ? "" : media.detailDuration});
}

std::optional<QString> whenText(const QString& word, std::int64_t stamp, const QDateTime& now) {
  if (stamp == 0) return std::nullopt;
  const std::int64_t second = now.toSecsSinceEpoch();
  // A stamp ahead of the clock lands here too. One exactly 60 seconds old does not, and reads "1
  // min ago"; the next line reaches up to 59 minutes.
  if (stamp > second - minute) return "Just now";
  if (stamp > second - hour) return qformat("{} min ago", (second - stamp) / minute);

  // Copying `now` carries its time zone over, so both dates come from one calendar. An edit at
  // 23:30 seen at 00:40 is over an hour old and reads "yesterday".
  QDateTime then = now;
  then.setSecsSinceEpoch(stamp);
  return word + u' ' + dayText(then.date(), now.date());
}

}  // namespace qlm::RecentDocuments
