/*
 * Keeps one show with the link's QR code up to date in the library and puts it at the top of a
 * playlist. Each public action goes through ensureShow(), which finds the remembered show,
 * rewrites it and yields its id; the playlist is then read, so that a show already in it is not
 * added twice. Every engine call passes through send(), which keeps the shared notice. After a
 * real addition landed() sets the button's state and offers the undo.
 */
#include "models/settings/follow_along/follow_along_model.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>

#include "models/chrome/toast_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

constexpr std::int64_t secondsADay = 86400;

// Reads a stored id strictly: digits with at most one leading plus. "", "0", "-3", " 12" and
// numbers beyond 64 bits give nothing. The digit check is needed because toULongLong alone would
// accept spaces around the number.
std::optional<std::uint64_t> decimal(QString text) {
  if (text.startsWith('+')) text.remove(0, 1);
  if (text.isEmpty() || !std::ranges::all_of(text, [](QChar c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  bool ok = false;
  const std::uint64_t value = text.toULongLong(&ok);
  if (!ok || value == 0) return std::nullopt;
  return value;
}

}  // namespace

FollowAlongModel::FollowAlongModel(CoreClient& core, Callbacks callbacks, ToastModel* toast)
    : core_(core), callbacks_(std::move(callbacks)), toast_(toast) {}

// Gives the answer, or nothing on an error or an answer of another kind. A loud call shows its
// error in the notice and clears an older one when it succeeds; a quiet call leaves the notice as
// it is, for reads whose failure the caller can do without.
template <pb::RequestBody Body>
std::optional<pb::AnswerTo<Body>> FollowAlongModel::send(Body body, bool quiet) {
  auto response = core_.callFoldingRefusal(pb::envelope(std::move(body)));
  if (!response) {
    if (!quiet) notice = response.error().message;
    return std::nullopt;
  }
  if (!quiet && notice().has_value()) notice = std::nullopt;
  if (!pb::Kind<Body>::answered(*response)) return std::nullopt;
  return std::move(pb::Kind<Body>::mutable_answer(*response));
}

// A missing callback and an id of 0 both count as no open playlist.
std::optional<FollowAlongModel::OpenPlaylist> FollowAlongModel::target() const {
  auto open = callbacks_.openPlaylist ? callbacks_.openPlaylist() : std::nullopt;
  if (!open || open->id == 0) return std::nullopt;
  return open;
}

QString FollowAlongModel::buttonTitle() const {
  return addedTo() ? QString("✓ In ") + *addedTo() : QString(addTitle);
}

pb::Show FollowAlongModel::show(const QString& url, const QString& church) {
  pb::Show show;
  show.set_title(showTitle);
  show.mutable_canvas()->set_w(16);
  show.mutable_canvas()->set_h(9);
  pb::Slide& slide = *show.add_slides();
  // A blank church name leaves the scan line alone, without an empty second line.
  const QString name = church.trimmed();
  auto& words = *slide.add_elements()->mutable_text();
  words.mutable_content()->set_static_text(
      utf8(name.isEmpty() ? QString(scanLine) : QString(scanLine) + "\n" + name));
  words.set_role(pb::TEXT_ROLE_LYRICS);
  auto& code = *slide.add_elements()->mutable_qr();
  code.set_url(utf8(url));
  code.set_size(pb::QrElement::QR_SIZE_LARGE);
  // A square under the words, in the middle of a 16:9 slide.
  code.mutable_frame()->set_x(0.33125F);
  code.mutable_frame()->set_y(0.32F);
  // On the 16 by 9 canvas the width is 0.3375 × 16 = 5.4 and the height 0.6 × 9 = 5.4, hence a
  // square. Half the width added to x gives 0.5, the middle. Changing the canvas means working
  // these out again.
  code.mutable_frame()->set_w(0.3375F);
  code.mutable_frame()->set_h(0.6F);
  return show;
}

// Looks into groups at any depth, so a show inside a group counts as present.
bool FollowAlongModel::holds(const google::protobuf::RepeatedPtrField<pb::PlaylistItem>& items,
                             std::uint64_t show) {
  return std::ranges::any_of(items, [show](const pb::PlaylistItem& item) {
    if (item.has_show()) return item.show().show() == show;
    return item.has_group() && holds(item.group().items(), show);
  });
}

// Any gap on the way, be it no setting, an unreadable id or a show that can't be fetched, counts
// as nothing remembered, and ensureShow() then sends the show without an id. A slide of 0 means
// that the stored show has none.
std::optional<FollowAlongModel::Remembered> FollowAlongModel::rememberedShow() {
  const auto settings = send(pb::GetSettingsRequest{}, true);
  if (!settings) return std::nullopt;
  const auto found = settings->settings().find(settingsKey);
  if (found == settings->settings().end()) return std::nullopt;
  const auto id = decimal(QString::fromStdString(found->second));
  if (!id) return std::nullopt;
  pb::GetShowRequest get;
  get.set_show(*id);
  const auto stored = send(std::move(get), true);
  if (!stored) return std::nullopt;
  return Remembered{*id, stored->show().slides_size() > 0 ? stored->show().slides(0).id() : 0};
}

// Gives the show's id, or nothing when the link is empty or the engine doesn't store the show. The
// content is built anew on each call, so a changed link or church name reaches the stored show
// here.
std::optional<std::uint64_t> FollowAlongModel::ensureShow(const QString& url, const QString& church) {
  if (url.isEmpty()) return std::nullopt;
  pb::UpsertShowRequest upsert;
  *upsert.mutable_show() = show(url, church);
  std::uint64_t sent = 0;
  if (const auto remembered = rememberedShow()) {
    sent = remembered->show;
    upsert.mutable_show()->set_id(sent);
    // With its old id the slide is updated in place and keeps its identity.
    if (remembered->slide != 0) upsert.mutable_show()->mutable_slides(0)->set_id(remembered->slide);
  }
  const auto stored = send(std::move(upsert), false);
  if (!stored || stored->show() == 0) return std::nullopt;
  // The setting is written only for a new id: the first use sends 0 and gets, say, 12, which is
  // stored; the next sends 12, gets 12 and writes nothing. If storing it fails the show is still
  // used, and the notice tells of the failure.
  if (stored->show() != sent) {
    pb::SetSettingsRequest remember;
    (*remember.mutable_settings())[settingsKey] = std::to_string(stored->show());
    (void)send(std::move(remember), false);
  }
  return stored->show();
}

std::optional<pb::Playlist> FollowAlongModel::playlist(std::uint64_t id) {
  pb::GetPlaylistRequest request;
  request.set_playlist(id);
  const auto answer = send(std::move(request), false);
  if (!answer || !answer->has_playlist()) return std::nullopt;
  return answer->playlist();
}

// Call this straight after the addition, since the undo state read here must describe that very
// step.
void FollowAlongModel::landed(std::uint64_t playlist, const QString& name) {
  addedTo = name;
  if (!toast_) return;
  // The addition is the playlist's last step now; the toast takes it back only while it still is.
  pb::GetUndoStateRequest state;
  state.mutable_document()->set_playlist(playlist);
  const auto undoState = send(std::move(state), true);
  // If the state can't be read the depth is 0, and the toast's undo then does nothing.
  const std::uint32_t depth = undoState ? undoState->undo_depth() : 0;
  const std::string label = undoState ? undoState->next_undo_label() : std::string();
  // The toast may outlive the model, so its callback must not hold a plain pointer.
  QPointer<FollowAlongModel> self(this);
  toast_->show({.name = showTitle, .action = "added to " + name, .undo = [self, playlist, depth, label] {
                  if (!self || depth == 0) return;
                  pb::UndoRequest undo;
                  undo.mutable_document()->set_playlist(playlist);
                  // Depth alone is not enough: undoing step 3 and making another edit gives depth
                  // 3 again, but under another label.
                  undo.set_expect_depth(depth);
                  undo.set_expect_label(label);
                  if (const auto answer = self->send(std::move(undo), false); answer && answer->undone()) {
                    self->addedTo = std::nullopt;
                  }
                }});
}

void FollowAlongModel::add(std::uint64_t id, const QString& url, const QString& church) {
  const auto summaries = callbacks_.playlists ? callbacks_.playlists()
                                              : std::vector<pb::ListPlaylistsResponse::PlaylistSummary>{};
  const auto summary =
      std::ranges::find(summaries, id, &pb::ListPlaylistsResponse::PlaylistSummary::playlist);
  // An unknown playlist ends here, before ensureShow() could store a show for nothing.
  if (summary == summaries.end()) return;
  const QString name = QString::fromStdString(summary->name());
  const auto made = ensureShow(url, church);
  if (!made) return;
  const auto current = playlist(id);
  if (!current) return;
  // Already there: the button says so, but no edit is made and no undo is offered.
  if (holds(current->items(), *made)) {
    addedTo = name;
    return;
  }
  // The edit sets the whole list, so the new item goes in first and every current one is copied
  // after it in order.
  pb::ApplyEditRequest edit;
  edit.mutable_document()->set_playlist(id);
  auto& items = *edit.add_ops()->mutable_set_playlist_items()->mutable_items();
  items.Add()->mutable_show()->set_show(*made);
  for (const auto& item : current->items()) *items.Add() = item;
  edit.set_label(utf8("added to " + name));
  if (send(std::move(edit), false)) landed(id, name);
}

void FollowAlongModel::addToOpenPlaylist(const QString& url, const QString& church) {
  const auto open = target();
  if (!open) return;
  const auto made = ensureShow(url, church);
  if (!made) return;
  // A failed read doesn't stop the addition; it only skips the check for a show already there.
  if (const auto current = playlist(open->id); current && holds(current->items(), *made)) {
    addedTo = open->name;
    return;
  }
  // Without the callback, or when it answers false, nothing is marked as added.
  if (callbacks_.insertAtTop && callbacks_.insertAtTop(*made)) landed(open->id, open->name);
}

void FollowAlongModel::saveToShows(const QString& url, const QString& church) {
  if (ensureShow(url, church) && toast_) toast_->show({.name = showTitle, .action = savedAction});
}

// Lists the playlists dated today or later, soonest first. Service dates are whole days since 1
// January 1970.
std::vector<ComingPlaylistRow> FollowAlongModel::comingPlaylists() const {
  const std::int64_t now = callbacks_.now ? callbacks_.now() : QDateTime::currentSecsSinceEpoch();
  const QDate today = QDateTime::fromSecsSinceEpoch(now).toLocalTime().date();
  // The local date is counted as if it were UTC. At 00:30 on day 30000 in a zone two hours ahead,
  // dividing the clock directly would give 29999; this gives 30000.
  const std::int64_t todayNumber =
      std::max<std::int64_t>(QDateTime(today, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() / secondsADay, 0);
  auto summaries = callbacks_.playlists ? callbacks_.playlists()
                                        : std::vector<pb::ListPlaylistsResponse::PlaylistSummary>{};
  // A date of 0 means none is set; today's playlists stay.
  std::erase_if(summaries, [&](const auto& summary) {
    return summary.service_date() == 0 || std::int64_t(summary.service_date()) < todayNumber;
  });
  std::ranges::stable_sort(summaries, [](const auto& a, const auto& b) {
    return a.service_date() != b.service_date() ? a.service_date() < b.service_date() : a.name() < b.name();
  });
  std::vector<ComingPlaylistRow> rows;
  for (const auto& summary : summaries) {
    // Read back in UTC, since local time west of it would name the day before.
    const QDate day =
        QDateTime::fromSecsSinceEpoch(std::int64_t(summary.service_date()) * secondsADay, Qt::UTC).date();
    rows.push_back({.id = summary.playlist(),
                    .name = QString::fromStdString(summary.name()),
                    .dayText = QLocale().toString(day, "ddd d")});
  }
  return rows;
}

}  // namespace qlm
