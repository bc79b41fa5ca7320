/*
 * Keeps a cached first page of the library's songs. start() and song events only raise a flag, and
 * the next songs() or hasMore() lists again, so a burst of changes costs one request. slides()
 * bypasses the cache and asks each time.
 */
#include "models/song/song_picker_model.h"

#include "models/client/core_client.h"
#include "models/client/lost_events.h"

namespace qlm {

void SongPickerModel::start() {
  isStale_ = true;
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
    if (event.library_changed().kind() == pb::LibraryChanged::KIND_SONG || saysEventsWereLost(event))
      isStale_ = true;
  });
}

const std::vector<pb::ListSongsResponse::SongSummary>& SongPickerModel::songs() {
  listIfStale();
  return songs_;
}

bool SongPickerModel::hasMore() {
  listIfStale();
  return hasMore_;
}

void SongPickerModel::listIfStale() {
  if (!isStale_()) return;
  // Lowered before asking, so a refused request keeps the old list and is not repeated on each
  // call.
  isStale_ = false;
  pb::ListSongsRequest request;
  request.mutable_page()->set_limit(pageLimit);
  const auto answer = core_.ask(request, onRefusal);
  if (!answer) return;
  songs_.assign(answer->songs().begin(), answer->songs().end());
  // Failures take up room in the page too: 498 songs and 2 failures reach 500.
  hasMore_ = answer->songs_size() + answer->failures_size() >= pageLimit;
}

std::vector<pb::ResolvedSlide> SongPickerModel::slides(std::uint64_t song) const {
  if (song == 0) return {};
  pb::ListDerivedSlidesRequest request;
  request.mutable_document()->set_song(song);
  const auto answer = core_.ask(request, onRefusal);
  if (!answer) return {};
  std::vector<pb::ResolvedSlide> slides;
  for (const pb::DerivedSlide& derived : answer->slides()) slides.push_back(derived.slide());
  return slides;
}

}  // namespace qlm
