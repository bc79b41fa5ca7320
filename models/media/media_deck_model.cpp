/*
 * Keeps the engine's last answer to a search and derives the visible tiles from it. A new search
 * asks the engine again, while a new filter only sifts the held list. Both end in applyFilter,
 * which sets the tiles and the placeholder together. Firing checks the held row first and asks the
 * engine only for a playable one; refusals from either path land in the same notice.
 */
#include "models/media/media_deck_model.h"

#include <algorithm>

#include "models/chrome/toast_model.h"
#include "models/client/core_client.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

bool admits(MediaDeckFilter filter, const MediaRow& row) {
  switch (filter) {
    case MediaDeckFilter::all: return true;
    case MediaDeckFilter::stills: return row.kind == pb::MediaItem::MEDIA_KIND_IMAGE;
    case MediaDeckFilter::videos: return row.kind == pb::MediaItem::MEDIA_KIND_VIDEO;
    case MediaDeckFilter::audio: return row.kind == pb::MediaItem::MEDIA_KIND_AUDIO;
    case MediaDeckFilter::attention: return row.needsAttention();
  }
  std::unreachable();
}

// Answers a copy, so the row stays valid when a reload replaces the list.
std::optional<MediaRow> rowOf(const std::vector<MediaRow>& rows, std::uint64_t media) {
  const auto found = std::ranges::find(rows, media, &MediaRow::media);
  return found == rows.end() ? std::nullopt : std::optional(*found);
}

// Empty on success, so assigning it to the notice also clears an earlier refusal.
template <class Answer>
std::optional<QString> refusalOf(const Result<Answer>& answer) {
  return answer ? std::nullopt : std::optional(answer.error().message);
}

}  // namespace

std::vector<MediaDeckFilter> MediaDeckModel::chips() const {
  using enum MediaDeckFilter;
  std::vector offered{all, stills, videos, audio};
  if (attentionCount() > 0) offered.push_back(attention);
  return offered;
}

QString MediaDeckModel::chipLabel(MediaDeckFilter chip) const {
  switch (chip) {
    case MediaDeckFilter::all: return "All";
    case MediaDeckFilter::stills: return "Stills";
    case MediaDeckFilter::videos: return "Videos";
    case MediaDeckFilter::audio: return "Audio";
    case MediaDeckFilter::attention: return qformat("⚠ {}", attentionCount());
  }
  std::unreachable();
}

std::optional<MediaRow> MediaDeckModel::shownRow(std::uint64_t media) const { return rowOf(rows(), media); }

void MediaDeckModel::reload() {
  pb::ListMediaRequest request;
  request.mutable_filter()->set_query(utf8(query()));
  const auto answer = core_.askFor("a media list", request);
  notice = refusalOf(answer);
  // After a refusal the previous list and tiles stay.
  if (!answer) return;
  listed_ = std::vector<MediaRow>(answer->media().begin(), answer->media().end());
  // Counted before the filter is applied, but only among the files that match the search.
  attentionCount = static_cast<int>(std::ranges::count_if(listed_, &MediaRow::needsAttention));
  // The attention chip vanishes at zero, so its filter must not stay chosen. This has to come
  // before applyFilter.
  if (filter() == MediaDeckFilter::attention && attentionCount() == 0) filter = MediaDeckFilter::all;
  applyFilter();
}

void MediaDeckModel::setQuery(const QString& text) {
  // Trimmed before comparing, so a space typed at the end asks for nothing new.
  if (query.set(text.trimmed())) reload();
}

void MediaDeckModel::reset(const QString& text) {
  query = text.trimmed();
  reload();
}

void MediaDeckModel::setFilter(MediaDeckFilter chip) {
  if (filter.set(chip)) applyFilter();
}

bool MediaDeckModel::showImported(const MediaImportResult& imported) {
  // Evaluated afresh at each call, because the reloads below change the tiles.
  const auto firstShows = [&] { return !imported.media.empty() && shownRow(imported.media.front()); };
  if (!imported.media.empty()) {
    reload();
    if (!firstShows() && (!query->isEmpty() || filter() != MediaDeckFilter::all)) {
      // Set before reset, whose reload then applies the widened filter in the same pass.
      filter = MediaDeckFilter::all;
      reset({});
    }
  }
  // Comes last because reload overwrites the notice.
  if (imported.failure) notice = imported.failure;
  return firstShows();
}

bool MediaDeckModel::fire(std::uint64_t media) {
  // Searches the held list rather than the tiles, so a file hidden by the filter can still be
  // fired.
  const auto row = rowOf(listed_, media);
  if (!row) {
    notice = "That file is not in this catalogue.";
    return false;
  }
  if (!row->isPlayable()) {
    explainHeldBack(*row);
    return false;
  }
  pb::TriggerRequest request;
  request.set_media(media);
  notice = refusalOf(core_.ask(request));
  return !notice();
}

void MediaDeckModel::applyFilter() {
  std::vector<MediaRow> admitted;
  std::ranges::copy_if(listed_, std::back_inserter(admitted),
                       [&](const MediaRow& row) { return admits(filter(), row); });
  rows = std::move(admitted);
  // Needs the new rows in place, as it tests them.
  placeholder = rows->empty() ? emptyReason() : QString();
}

QString MediaDeckModel::emptyReason() const {
  // A held list with no tiles means the filter hid everything; otherwise the search or the library
  // itself is empty.
  if (!listed_.empty()) {
    return filter() == MediaDeckFilter::attention ? "Everything is ready to fire."
                                                  : "No media of this kind. Try another filter.";
  }
  return query->isEmpty() ? "No media in this library yet." : qformat("No media matches “{}”.", query());
}

void MediaDeckModel::explainHeldBack(const MediaRow& row) {
  // The notice is given for every held-back file, the toast only for one being checked or
  // unplayable here.
  notice = qformat("“{}” cannot go on air: {}.", row.name, row.statusText.toLower());
  if (!toast) return;
  if (row.isChecking()) toast->show({.name = row.name, .action = "is still being checked"});
  if (row.cantPlay()) toast->show({.name = row.name, .action = worded("can't play on this Mac")});
}

}  // namespace qlm
