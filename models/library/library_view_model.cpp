// Listing, folding and selecting. What is done with a song is in library_song_actions.cpp.
#include "models/library/library_view_model.h"

#include <algorithm>

#include "models/client/core_client.h"
#include "models/client/lost_events.h"
#include "platform/strings.h"

namespace qlm {
namespace {

std::vector<LibraryRow> rowsOf(const auto& listed) {
  std::vector<LibraryRow> rows;
  rows.reserve(listed.size());
  for (const auto& song : listed) rows.push_back(LibraryRow::from(song));
  return rows;
}

}  // namespace

// May be called again: it subscribes once but lists afresh on each call.
void LibraryViewModel::start() {
  if (!subscription_.isConnected()) {
    subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) {
      // Lost events count as a song change, because one may have been among them.
      if (event.library_changed().kind() != pb::LibraryChanged::KIND_SONG && !saysEventsWereLost(event))
        return;
      // Must precede the refresh, which ends by setting the selection and would otherwise take the
      // old detail from the cache.
      detailCache_.clear();
      refresh();
    });
  }
  refresh();
}

void LibraryViewModel::refresh() { relist(loadedExtent(), Unlisted::staysSelected); }

void LibraryViewModel::selectWhenListed(std::uint64_t song) {
  relist(loadedExtent(), Unlisted::staysSelected, song);
}

void LibraryViewModel::setQuery(const QString& text) {
  // Set before listing, because relist reads the query to choose between a page and a search.
  query = text;
  // While searching, Return must act on one of the hits.
  relist(pageLimit, text.isEmpty() ? Unlisted::staysSelected : Unlisted::givesWay);
}

void LibraryViewModel::setSort(SongSort order) {
  // Set before relist reads it. The new order starts again from a single page, however many were
  // loaded.
  sort = order;
  relist(pageLimit, Unlisted::staysSelected);
}

void LibraryViewModel::loadNextPage() {
  // Search hits are not paged, so a further page applies to the plain list alone.
  if (!hasMore_ || !query->isEmpty()) return;
  auto page = listPage(sort(), nextOffset_, pageLimit);
  if (!page) return;
  append(std::move(*page));
  // The rows go out before the selection is set again, because the detail is looked up through
  // them.
  publishRows(selectedSong());
  setSelection(selectedSong());
}

// The next offset advances by the limit asked for, not by the rows received: offset 200 with limit
// 200 leads to 400 even if two songs failed. A last page that is exactly full still reports more,
// and the page after it comes back empty.
std::optional<LibraryViewModel::Listing> LibraryViewModel::listPage(SongSort order, std::uint32_t offset,
                                                                    std::uint32_t limit) {
  pb::ListSongsRequest request;
  request.set_sort(order);
  request.mutable_page()->set_offset(offset);
  request.mutable_page()->set_limit(limit);
  const auto answer = core_.ask(request, onRefusal);
  if (!answer) return std::nullopt;
  // A song that could not be read still takes up its place in the page.
  return Listing{.rows = rowsOf(answer->songs()),
                 .hasMore = std::cmp_greater_equal(answer->songs_size() + answer->failures_size(), limit),
                 .nextOffset = offset + limit};
}

// Leaves the next offset at zero, so that loadedExtent falls back to one page once the search is
// over.
std::optional<LibraryViewModel::Listing> LibraryViewModel::search(const QString& text, std::uint32_t limit) {
  pb::SearchSongsRequest request;
  request.set_query(utf8(text));
  request.set_limit(limit);
  const auto answer = core_.ask(request, onRefusal);
  if (!answer) return std::nullopt;
  return Listing{.rows = rowsOf(answer->hits()),
                 .hasMore = std::cmp_greater_equal(answer->hits_size() + answer->failures_size(), limit)};
}

// Sorts by title whatever the pane's order is. A refusal goes to onRefusal and gives an empty
// list.
std::vector<LibraryRow> LibraryViewModel::listOnce(std::uint32_t limit) {
  return listPage(pb::ListSongsRequest::SONG_SORT_TITLE, 0, limit).value_or(Listing{}).rows;
}

std::vector<LibraryRow> LibraryViewModel::searchOnce(const QString& text, std::uint32_t limit) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  return search(trimmed, limit).value_or(Listing{}).rows;
}

// Replaces the whole listing and then settles the selection: the wanted song if it is among the
// rows, else the previous one if it may stay, else a neighbour. The extent counts for the plain
// list; a search uses its own limit. A refused request leaves rows and selection as they were.
void LibraryViewModel::relist(std::uint32_t extent, Unlisted unlisted, std::optional<std::uint64_t> wanted) {
  auto listing = query->isEmpty() ? listPage(sort(), 0, extent) : search(query(), searchLimit);
  if (!listing) return;
  const auto previous = selectedSong();
  // Taken before the rows are replaced, since afterwards the old place can no longer be found.
  const auto previousIndex = indexOf(previous);
  listed_.clear();
  append(std::move(*listing));
  // Passing the song to be selected opens the fold if it is untitled; behind a closed fold,
  // indexOf would miss it.
  publishRows(wanted ? wanted : previous);

  if (indexOf(wanted)) return setSelection(wanted);
  // The editor follows the selection, so it must not leave a song that has only moved out of sight.
  const bool stays =
      indexOf(previous) || (previous && unlisted == Unlisted::staysSelected && readSong(*previous, {}));
  // A song that was at index 4 and is gone hands over to the row now at index 4, or to the last
  // row of a shorter list. If it had no index before, nothing is selected.
  setSelection(stays ? previous : songNear(previousIndex));
}

// Adds to the rows held; relist clears them first, loadNextPage does not.
void LibraryViewModel::append(Listing listing) {
  for (LibraryRow& row : listing.rows) listed_.push_back(withEditedTitle(std::move(row)));
  hasMore_ = listing.hasMore;
  nextOffset_ = listing.nextOffset;

  using Kind = LibraryPlaceholder::Kind;
  // Judged by the rows held and not by those drawn, so a library of untitled songs behind a closed
  // fold is not called empty.
  if (!listed_.empty()) {
    placeholder = {};
  } else {
    placeholder = {query->isEmpty() ? Kind::emptyLibrary : Kind::noResults, query()};
  }
}

LibraryRow LibraryViewModel::withEditedTitle(LibraryRow listed) {
  const auto edited = editedTitles_.find(listed.song);
  if (edited == editedTitles_.end()) return listed;
  LibraryRow retitled = listed.retitled(edited->second);
  // Once the listing already bears the typed title, retitling changes nothing and the override is
  // dropped. Until then each listing is corrected by it.
  if (retitled == listed) editedTitles_.erase(edited);
  return retitled;
}

void LibraryViewModel::noteEditedTitle(const QString& title, std::uint64_t song) {
  // Kept even if the song is not listed now, so that a page loaded later shows the typed title.
  editedTitles_[song] = title;
  const auto listed = std::ranges::find(listed_, song, &LibraryRow::song);
  if (listed == listed_.end()) return;
  *listed = listed->retitled(title);
  // Clearing the title of the selected song moves it among the untitled ones; naming it here opens
  // the fold so that it stays in view.
  publishRows(selectedSong());
  setSelection(selectedSong());
}

void LibraryViewModel::toggleUntitled() {
  const auto selected = selectedRow();
  isUntitledOpen_ = !isUntitledOpen_;
  // No song is revealed here, or a selected untitled one would open the fold again at once.
  publishRows(std::nullopt);
  // An untitled song is found among the rows while the fold is open, so this toggle has just
  // hidden it.
  if (selected && selected->isUntitled) setSelection(std::nullopt);
}

// Opens the fold if it would hide the `revealed` song.
void LibraryViewModel::publishRows(std::optional<std::uint64_t> revealed) {
  std::vector<LibraryRow> drawn = listed_;
  // Moves the untitled songs to the end and returns that tail. The partition is stable, so both
  // groups keep the engine's order.
  const auto untitled = std::ranges::stable_partition(drawn, std::not_fn(&LibraryRow::isUntitled));
  if (revealed && std::ranges::find(untitled, *revealed, &LibraryRow::song) != untitled.end())
    isUntitledOpen_ = true;
  // Counted before the tail is erased: 10 songs with 3 untitled give 7 and 3 whether the fold is
  // open or closed, though a closed one draws 7 rows.
  const LibraryFoldLayout folded{.titled = static_cast<int>(drawn.size() - untitled.size()),
                                 .untitled = static_cast<int>(untitled.size()),
                                 .isOpen = isUntitledOpen_};
  if (!isUntitledOpen_) drawn.erase(untitled.begin(), untitled.end());
  rows = std::move(drawn);
  layout = folded;
}

// Looks among the drawn rows, so a song behind the closed fold has no index.
std::optional<int> LibraryViewModel::indexOf(std::optional<std::uint64_t> song) const {
  if (!song) return std::nullopt;
  const auto found = std::ranges::find(rows(), *song, &LibraryRow::song);
  if (found == rows->end()) return std::nullopt;
  return static_cast<int>(found - rows->begin());
}

std::optional<std::uint64_t> LibraryViewModel::songNear(std::optional<int> index) const {
  if (!index || rows->empty()) return std::nullopt;
  // Clamps to the ends: index 7 among 5 rows gives the song at index 4.
  return rows()[std::clamp(*index, 0, static_cast<int>(rows->size()) - 1)].song;
}

std::optional<LibraryRow> LibraryViewModel::row(std::uint64_t song) const {
  return indexOf(song).transform([this](int index) { return rows()[index]; });
}

std::optional<LibraryRow> LibraryViewModel::selectedRow() const {
  return selectedSong() ? row(*selectedSong()) : std::nullopt;
}

void LibraryViewModel::select(std::optional<std::uint64_t> song) {
  setSelection(indexOf(song) ? song : std::nullopt);
}

void LibraryViewModel::pick(std::uint64_t song) {
  const auto picked = row(song);
  if (!picked) return;
  setSelection(song);
  // Emitted after the selection is set, so that handlers find the picked song selected.
  picks.emit(*picked);
}

void LibraryViewModel::moveSelection(int by) {
  const auto index = indexOf(selectedSong());
  // Without a selected row, either direction starts at the first row. At the last of 5 rows, a
  // step of 1 asks for index 5 and is clamped back to 4.
  setSelection(songNear(index ? *index + by : 0));
}

void LibraryViewModel::setSelection(std::optional<std::uint64_t> song) {
  // Set first, because detailOfSelection works from the published selection.
  selectedSong = song;
  selectedDetail = detailOfSelection();
}

void LibraryViewModel::setReadsSelectedDetail(bool reads) {
  readsSelectedDetail_ = reads;
  // Takes effect at once: switching off clears the detail, and switching on reads it for the
  // current selection.
  selectedDetail = detailOfSelection();
}

// Gives nothing for an untitled song, or for a selected one that is not among the rows. A song is
// read once and then served from the cache until a song change clears it.
std::optional<LibrarySongDetail> LibraryViewModel::detailOfSelection() {
  const auto selected = selectedRow();
  if (!readsSelectedDetail_ || !selected || selected->isUntitled) return std::nullopt;
  if (const auto cached = detailCache_.find(selected->song); cached != detailCache_.end()) return cached->second;
  const auto document = readSong(selected->song, onRefusal);
  // A refusal is not cached, so the next selection asks again.
  if (!document) return std::nullopt;
  return detailCache_[selected->song] = LibrarySongDetail::of(selected->song, *document);
}

std::optional<pb::Song> LibraryViewModel::readSong(std::uint64_t song, const RefusalHandler& refused) const {
  pb::GetSongRequest request;
  request.set_song(song);
  const auto answer = core_.ask(request, refused);
  if (!answer) return std::nullopt;
  return answer->song();
}

}  // namespace qlm
