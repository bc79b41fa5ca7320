/*
 * Mirrors the church sync status held by the core and words it for display. Requests go through
 * send, which also handles the shared notice, and their answers update the published status,
 * gatherings and member link. Pulls and uploads run as jobs: the answer gives a job number, and
 * the matching completion event makes jobEnded read everything again. The text methods work from
 * the published values alone, so they are as fresh as the last answer.
 */
#include "models/phones/church_sync_model.h"

#include <QDateTime>
#include <QLocale>
#include <cstring>

#include "core/qlm-proto/canonical.h"
#include "models/client/lost_events.h"
#include "platform/strings.h"

namespace qlm {
namespace {

QDateTime momentOf(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime(); }

// Each formatter takes the user's locale and time zone.
QString timeText(std::int64_t seconds) {
  return QLocale().toString(momentOf(seconds).time(), QLocale::ShortFormat);
}
QString weekdayDay(std::int64_t seconds) { return QLocale().toString(momentOf(seconds).date(), "ddd d"); }
QString dayTime(std::int64_t seconds) {
  const QDateTime moment = momentOf(seconds);
  return QLocale().toString(moment.date(), "ddd d MMM") + " " + timeText(seconds);
}

// Zero takes the plural too: "0 items".
QString itemCount(int count) { return count == 1 ? "1 item" : QString::number(count) + " items"; }

}  // namespace

ChurchSyncModel::ChurchSyncModel(CoreClient& core, Published<std::optional<QString>>& notice)
    : core_(core), notice_(notice) {
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
    if (event.has_job_completed()) jobEnded(event.job_completed().job());
    // Its status is read again; a pull's end, known only from its job's event, is not.
    if (saysEventsWereLost(event)) refreshSync();
  });
}

// Returns nothing both when the request is refused and when the reply is of another kind. With
// showsRefusal a refusal sets the notice and a later success clears it; without it the notice is
// left alone, so a background read cannot wipe out a message the user still has to see.
template <pb::RequestBody Body>
std::optional<pb::AnswerTo<Body>> ChurchSyncModel::send(Body body, bool showsRefusal) {
  auto response = core_.callFoldingRefusal(pb::envelope(std::move(body)));
  if (!response) {
    if (showsRefusal) notice_ = response.error().message;
    return std::nullopt;
  }
  if (showsRefusal && notice_().has_value()) notice_ = std::nullopt;
  if (!pb::Kind<Body>::answered(*response)) return std::nullopt;
  return std::move(pb::Kind<Body>::mutable_answer(*response));
}

// Assigns only on a real difference, so that an unchanged status does not wake its readers.
void ChurchSyncModel::assignStatus(const pb::SyncStatus& status) {
  if (!qlm_proto::same_message(status, sync())) sync = status;
}

// Refusals stay silent here, and the values read earlier remain. Gatherings and link are compared
// before they are replaced, for the same reason as the status.
void ChurchSyncModel::refreshSync() {
  const auto answer = send(pb::GetSyncStatusRequest{}, false);
  if (!answer) return;
  if (answer->has_status()) assignStatus(answer->status());
  std::vector<pb::SyncGathering> rows(answer->gatherings().begin(), answer->gatherings().end());
  if (!std::ranges::equal(rows, gatherings(),
                          [](const auto& a, const auto& b) { return qlm_proto::same_message(a, b); })) {
    gatherings = std::move(rows);
  }
  std::optional<pb::MemberLink> link;
  if (answer->has_member_link()) link = answer->member_link();
  // Two absent links count as the same. When just one side is present the first comparison fails,
  // so neither is dereferenced while empty.
  const bool sameLink = link.has_value() == memberLink().has_value() &&
                        (!link || qlm_proto::same_message(*link, *memberLink()));
  if (!sameLink) {
    memberLink = std::move(link);
    // The copied mark belonged to the old link, so it goes when the link changes.
    linkCopied = false;
  }
}

void ChurchSyncModel::setPublishing(bool on) {
  pb::SetLivePublishRequest request;
  request.set_enabled(on);
  const auto answer = send(std::move(request), true);
  if (answer && answer->has_status()) {
    assignStatus(answer->status());
  } else {
    // The status did not change, so readers are told explicitly; a switch already moved by the
    // user can then return to the real value.
    announce();
  }
}

void ChurchSyncModel::pull() {
  if (!canPull()) return;
  if (const auto answer = send(pb::PullGatheringsRequest{}, true)) {
    // The job is noted in both sets: jobs_ for any job started here, pulls_ to tell a pull from an
    // upload when it ends.
    jobs_.insert(answer->job());
    pulls_.insert(answer->job());
    refreshSync();
  }
}

void ChurchSyncModel::upload() {
  if (!canUpload()) return;
  if (const auto answer = send(pb::UploadSongsRequest{}, true)) {
    jobs_.insert(answer->job());
    refreshSync();
  }
}

void ChurchSyncModel::jobEnded(std::uint64_t job) {
  // Jobs that were not started through this model, or have already been handled, are ignored.
  if (!jobs_.erase(job)) return;
  // Refreshes before calling back, so that onPullEnded finds the new gatherings in place.
  refreshSync();
  if (pulls_.erase(job) && onPullEnded) onPullEnded();
}

void ChurchSyncModel::connect() {
  pb::ConnectChurchSyncRequest request;
  request.set_server(serverDraft().trimmed().toStdString());
  request.set_link_code(linkCodeDraft().trimmed().toStdString());
  const auto answer = send(std::move(request), true);
  // On failure both drafts stay, so the user can correct them and try again.
  if (!answer || !answer->has_status()) return;
  // The code is not kept here once the keyring holds it.
  linkCodeDraft = QString();
  assignStatus(answer->status());
  // The answer is used for its status alone; the gatherings and the member link come from this
  // second read.
  refreshSync();
}

void ChurchSyncModel::forget() {
  if (const auto answer = send(pb::ForgetChurchSyncRequest{}, true); answer && answer->has_status()) {
    assignStatus(answer->status());
    refreshSync();
  }
}

QString ChurchSyncModel::connectedText() const {
  return isConnected() ? "Connected to " + shortLink(qs(sync().server())) : QString(notConnected);
}

// A problem from an earlier pull is hidden while a new one runs, as its result is still open.
bool ChurchSyncModel::isPullAttention() const { return !sync().pulling() && !sync().pull_problem().empty(); }
bool ChurchSyncModel::isUploadAttention() const {
  return !sync().uploading() && !sync().upload_problem().empty();
}

QString ChurchSyncModel::publishNote() const { return sync().publish_live() ? "On" : "Off"; }

// The order decides: a running pull hides an old problem, and a problem hides the time of the last
// pull. A time below 1 means that there has been none.
QString ChurchSyncModel::pullNote() const {
  const auto& status = sync();
  if (status.pulling()) return pullingNote;
  if (!status.pull_problem().empty()) return qs(status.pull_problem());
  if (status.pulled_at() < 1) return neverPulled;
  return "Last pulled " + when(status.pulled_at());
}

// Follows the same order as pullNote. The counts of added and updated songs appear only when no
// upload is running and none has left a problem.
QString ChurchSyncModel::uploadNote() const {
  const auto& status = sync();
  if (status.uploading()) return uploadingNote;
  if (!status.upload_problem().empty()) return qs(status.upload_problem());
  if (status.uploaded_at() < 1) return neverUploaded;
  return "Last uploaded " + when(status.uploaded_at()) + " · " + QString::number(status.songs_added()) +
         " added, " + QString::number(status.songs_updated()) + " updated";
}

QString ChurchSyncModel::syncStatusTitle() const {
  const auto& status = sync();
  if (status.pulling()) return pullingNote;
  if (isPullAttention()) return syncUnreachableTitle;
  if (status.pulled_at() < 1) return neverPulled;
  return "Pulled " + when(status.pulled_at());
}

// After a failed pull it still gives the time of the last good one, if there was one, ahead of the
// note about members.
QString ChurchSyncModel::syncStatusNote() const {
  if (!isPullAttention()) return syncPullNote;
  if (sync().pulled_at() < 1) return membersWaitNote;
  return "Last pulled " + when(sync().pulled_at()) + ". " + membersWaitNote;
}

QString ChurchSyncModel::syncButtonTitle() const { return isPullAttention() ? tryAgainTitle : pullNowTitle; }

// Publishing that is on reads as paused while the last pull has a problem.
QString ChurchSyncModel::followNote() const {
  if (!sync().publish_live()) return "Off";
  if (isPullAttention()) return followPaused;
  return "On";
}

// Has its own wording for songs never uploaded, but lets a running upload or a problem through to
// uploadNote.
QString ChurchSyncModel::songsNote() const {
  const auto& status = sync();
  if (!status.uploading() && status.upload_problem().empty() && status.uploaded_at() == 0)
    return songsNotUploaded;
  return uploadNote();
}

// With two playlists landed and one waiting it reads "Made 2 playlists from the phone. 1 waiting
// until the service ends." During a pull it stays silent.
std::optional<QString> ChurchSyncModel::landingNote() const {
  const auto& status = sync();
  if (status.pulling()) return std::nullopt;
  QStringList parts;
  if (status.landed_size() == 1) {
    parts << "Made a playlist for " + qs(status.landed(0).name()) + " from the phone.";
  } else if (status.landed_size() > 1) {
    parts << "Made " + QString::number(status.landed_size()) + " playlists from the phone.";
  }
  if (status.landing_waiting() > 0)
    parts << QString::number(status.landing_waiting()) + " waiting until the service ends.";
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(' ');
}

// Like landingNote, it says nothing during a pull, when the last result is about to be replaced.
std::optional<QString> ChurchSyncModel::landProblem() const {
  if (sync().pulling() || sync().land_problem().empty()) return std::nullopt;
  return qs(sync().land_problem());
}

// A link without an address counts as no link, so callers need to test just the optional.
std::optional<QString> ChurchSyncModel::memberURL() const {
  if (!memberLink() || memberLink()->url().empty()) return std::nullopt;
  return qs(memberLink()->url());
}

QString ChurchSyncModel::memberCode() const { return memberLink() ? qs(memberLink()->code()) : QString(); }

std::vector<GatheringRow> ChurchSyncModel::gatheringRows() const {
  std::vector<GatheringRow> rows;
  for (const auto& gathering : gatherings()) {
    // A playlist number of 0 means that no playlist has been made for the gathering, so the mark
    // is left out.
    const QString mark = gathering.playlist() != 0 ? QString(" · ") + onLaptopText : QString();
    rows.push_back(
        {.id = qs(gathering.id()),
         .name = qs(gathering.name()),
         .detail = dayTime(gathering.starts_at()) + " · " + itemCount(gathering.items_size()) + mark});
  }
  return rows;
}

// Same rows as gatheringRows, but with the day in a field of its own and just the time in the
// detail.
std::vector<ComingGatheringRow> ChurchSyncModel::comingRows() const {
  std::vector<ComingGatheringRow> rows;
  for (const auto& gathering : gatherings()) {
    const QString mark = gathering.playlist() != 0 ? QString(" · ") + onLaptopText : QString();
    rows.push_back(
        {.id = qs(gathering.id()),
         .dayText = weekdayDay(gathering.starts_at()),
         .name = qs(gathering.name()),
         .detail = timeText(gathering.starts_at()) + " · " + itemCount(gathering.items_size()) + mark});
  }
  return rows;
}

void ChurchSyncModel::copyLink() {
  const auto url = memberURL();
  // Without a link or a connected clipboard function nothing happens, and linkCopied is not set.
  if (!url || !copyText) return;
  copyText(*url);
  linkCopied = true;
  if (showToast) showToast(linkCopiedName, shortLink(*url));
}

QString ChurchSyncModel::shortLink(const QString& url) {
  QString rest = url;
  for (const char* scheme : {"https://", "http://"}) {
    if (rest.startsWith(scheme)) {
      rest.remove(0, int(std::strlen(scheme)));
      break;
    }
  }
  if (rest.startsWith("www.")) rest.remove(0, 4);
  return rest;
}

// A moment on today's local date shows the time alone; other days add weekday, day and month but
// no year.
QString ChurchSyncModel::when(std::int64_t seconds) {
  const QDateTime moment = momentOf(seconds);
  return moment.date() == QDate::currentDate() ? timeText(seconds) : dayTime(seconds);
}

}  // namespace qlm
