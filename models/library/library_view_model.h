// The songs of the library pane: the paged list or the hits of a search, with the untitled songs
// behind a fold, and one selected song. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <vector>

#include "models/client/refusal.h"
#include "models/library/library_row.h"
#include "models/library/library_song_detail.h"
#include "models/live/editing/positions.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;

// The fold's own row stands between the titled songs and the untitled ones.
struct LibraryFoldLayout {
  int titled = 0;
  int untitled = 0;
  bool isOpen = false;

  [[nodiscard]] bool hasFold() const { return untitled > 0; }
  bool operator==(const LibraryFoldLayout&) const = default;
};

class LibraryViewModel final : public QObject {
 public:
  using SongSort = pb::ListSongsRequest::SongSort;

  static constexpr std::uint32_t pageLimit = 200;
  static constexpr std::uint32_t searchLimit = 200;
  static inline const QString emptyTitleRefusal = "The title is empty.";

  explicit LibraryViewModel(CoreClient& core) : core_(core) {}

  // The titled songs and then, while the fold is open, the untitled ones.
  Published<std::vector<LibraryRow>> rows;
  Published<LibraryFoldLayout> layout;
  Published<LibraryPlaceholder> placeholder;
  Published<QString> query;
  Published<SongSort> sort{pb::ListSongsRequest::SONG_SORT_TITLE};
  // Change it with `select`. It changes after `rows`, and it stays on a song that an edit or another
  // order has carried beyond them.
  Published<std::optional<std::uint64_t>> selectedSong;
  Published<std::optional<LibrarySongDetail>> selectedDetail;
  // Every click on a row, the selected one too.
  Signal<LibraryRow> picks;

  RefusalHandler onRefusal;
  std::function<void(std::uint64_t song)> onOpenSong;
  std::function<void(std::uint64_t song, const QString& title)> onSongCreated;
  std::function<void(std::uint64_t playlist, int row, int rowCount)> onSongAdded;

  void start();
  void stop() { subscription_.disconnect(); }

  // Lists again as many pages as are loaded.
  void refresh();
  void setQuery(const QString& text);
  void setSort(SongSort order);
  void loadNextPage();
  [[nodiscard]] bool hasMore() const { return hasMore_; }
  void toggleUntitled();

  // Among `rows`.
  [[nodiscard]] std::optional<LibraryRow> row(std::uint64_t song) const;
  [[nodiscard]] std::optional<LibraryRow> selectedRow() const;
  // A song that is not among `rows` clears the selection.
  void select(std::optional<std::uint64_t> song);
  void pick(std::uint64_t song);
  void moveSelection(int by);
  // Lists again, and selects the song if it is there.
  void selectWhenListed(std::uint64_t song);
  void setReadsSelectedDetail(bool reads);
  // Shows a title that is being typed until the index has caught up with it.
  void noteEditedTitle(const QString& title, std::uint64_t song);

  // Selects and opens the new song. A blank title makes none.
  std::optional<std::uint64_t> createSong(const QString& typedTitle);
  // Answers the row of the playlist at which the song lands.
  std::optional<int> addSong(std::uint64_t song, std::uint64_t playlist, const ServiceDropPosition& at);
  bool addSelectedSong(std::uint64_t playlist, const ServiceDropPosition& at);
  bool triggerSelectedSong();

  // For other lists of songs; the pane stays as it is.
  [[nodiscard]] std::vector<LibraryRow> listOnce(std::uint32_t limit);
  [[nodiscard]] std::vector<LibraryRow> searchOnce(const QString& text, std::uint32_t limit);

 private:
  struct Listing {
    std::vector<LibraryRow> rows;
    bool hasMore = false;
    std::uint32_t nextOffset = 0;
  };

  // What becomes of a selected song that a new listing does not hold.
  enum class Unlisted : std::uint8_t { staysSelected, givesWay };

  [[nodiscard]] std::optional<Listing> listPage(SongSort order, std::uint32_t offset, std::uint32_t limit);
  [[nodiscard]] std::optional<Listing> search(const QString& text, std::uint32_t limit);
  void relist(std::uint32_t extent, Unlisted unlisted, std::optional<std::uint64_t> wanted = {});
  [[nodiscard]] std::uint32_t loadedExtent() const { return std::max(nextOffset_, pageLimit); }
  void append(Listing listing);
  [[nodiscard]] LibraryRow withEditedTitle(LibraryRow listed);
  void publishRows(std::optional<std::uint64_t> revealed);
  [[nodiscard]] std::optional<int> indexOf(std::optional<std::uint64_t> song) const;
  [[nodiscard]] std::optional<std::uint64_t> songNear(std::optional<int> index) const;
  [[nodiscard]] std::optional<pb::Song> readSong(std::uint64_t song, const RefusalHandler& refused) const;
  void setSelection(std::optional<std::uint64_t> song);
  [[nodiscard]] std::optional<LibrarySongDetail> detailOfSelection();

  CoreClient& core_;
  Connection subscription_;
  // Every row of every loaded page, in the engine's order.
  std::vector<LibraryRow> listed_;
  bool hasMore_ = false;
  std::uint32_t nextOffset_ = 0;
  bool isUntitledOpen_ = false;
  bool readsSelectedDetail_ = false;
  std::map<std::uint64_t, LibrarySongDetail> detailCache_;
  std::map<std::uint64_t, QString> editedTitles_;
};

}  // namespace qlm
