// Decides what the editor column shows: the start surface, a placeholder's chooser, a media file or a
// document's editor. It opens no editor itself: it asks the shell through its hooks, and the shell
// says which editor it shows. The application owns it.
//
// Main thread only. The lists are read on a queue of its own, once for any number of reasons.
#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "models/editor/surface/ask_model.h"
#include "models/editor/surface/recent_documents.h"
#include "models/library/service_membership.h"
#include "models/media/media_import.h"
#include "models/service/library_drag_item.h"
#include "platform/scheduler.h"
#include "platform/work_queue.h"

namespace qlm {

class LiveModel;
class MediaEditorModel;

enum class EditorSurface : std::uint8_t { empty, placeholder, song, show, passage, media };

class EditorSurfaceModel final : public QObject {
 public:
  using Id = std::uint64_t;
  // Opens a file dialog, and hands its answer on later unless it is cancelled.
  using FileDialog = std::function<void(std::function<void(const MediaFilePicking&)>)>;

  // Reads nothing until the first `refresh`, note or pick.
  EditorSurfaceModel(CoreClient& core, LiveModel& live, Scheduler& clock = mainScheduler());
  ~EditorSurfaceModel() override;

  // The shell's hooks. An operation that lacks its hook answers false.
  std::function<void(Id)> openSong, openPassage, openMedia, openSongAtCcli, openNewShow;
  std::function<void(Id, const QString& title)> openNewSong;
  std::function<std::optional<Id>()> createShow;
  std::function<void()> findScripture;
  std::function<void(const QString&)> passageSearch;
  std::function<std::optional<QString>()> pastedText;
  // Pours a lyric sheet into the song just opened, and answers whether it was taken.
  std::function<bool(const QString&)> pasteSheet;
  // Whether the window is in its live mode.
  std::function<bool()> isLive;
  FileDialog mediaPicker, replaceFilePicker;
  // Says which picked files could not be imported while no playlist is open to say it.
  std::function<void(const QString& sentence)> importFailed;

  Published<EditorSurface> surface;
  // Of the start surface.
  AskModel ask;
  Published<std::vector<RecentRow>> recentRows;
  Published<std::vector<PlaylistNeed>> needs;
  // Of the placeholder's chooser.
  Published<QString> placeholderHint;
  Published<std::vector<PlaceholderCandidate>> candidates;

  [[nodiscard]] MediaEditorModel& media() const { return *media_; }
  [[nodiscard]] PlaylistTarget playlistTarget() const;
  [[nodiscard]] std::optional<int> placeholderRow() const { return pickedRow_; }
  [[nodiscard]] std::optional<int> mediaRow() const;
  [[nodiscard]] std::optional<Id> libraryMediaId() const { return libraryMedia_; }

  // The document that each editor now shows, if any. One that opens ends any pick.
  void noteSong(std::optional<Id> song) { note(EditorSurface::song, song.has_value()); }
  void noteShow(std::optional<Id> show) { note(EditorSurface::show, show.has_value()); }
  void notePassage(std::optional<Id> passage) { note(EditorSurface::passage, passage.has_value()); }

  // A pick lies over an open editor, and lasts while its row stays what it was.
  bool pickPlaceholder(int row);
  bool pickMedia(int row);
  bool showLibraryMedia(Id media);
  void clearPick();

  // Reads the lists of the present surface again.
  void refresh() { pendingRead_.schedule(); }
  void mediaCatalogueChanged();
  // The size of a recent row's picture, in device pixels.
  void setCardSize(QSize size);

  // The file stays on show, as a library item.
  bool removeMediaFromPlaylist();
  // Answers whether the dialog was opened, as does `addMedia`.
  bool replaceMediaFile();

  // Custom slides are offered only where the shell can open them.
  [[nodiscard]] std::vector<StartAct> offeredActs() const;
  // Stops at the first and the last act.
  void moveSelection(int step);

  // Whatever these make also goes into the open playlist, after the selection.
  bool perform(StartAct act);
  bool openSelected() { return perform(ask.selectedAct()); }
  bool newSong(const QString& title);
  bool newSlides();
  bool addMedia();
  bool pasteLyrics(const QString& text);
  // At least two lines of words.
  [[nodiscard]] static bool isLyricSheet(const QString& text);

  bool openRecent(const RecentRow& row);
  bool attend(const PlaylistNeed& need);
  // Fills the picked placeholder with a song, and opens that.
  bool use(Id song);
  bool fillDropped(int row, const LibraryDragItem& item);

 private:
  struct PickedMedia {
    int row = 0;
    Id id = 0;

    bool operator==(const PickedMedia&) const = default;
  };

  void note(EditorSurface editor, bool isShown);
  void dropPicks();
  void recompute();
  void followPickedMedia();
  void readLists();
  [[nodiscard]] bool isInLiveMode() const { return isLive && isLive(); }
  [[nodiscard]] std::optional<Id> makeSong(const QString& title = {});
  void importPicked(const MediaFilePicking& picked);
  [[nodiscard]] std::optional<int> rowOfNewMedia(Id media);

  // A list that the engine could not give is asked for again after this.
  static constexpr Seconds retryAfter{1};

  CoreClient& core_;
  LiveModel& live_;
  Scheduler& clock_;
  std::unique_ptr<MediaEditorModel> media_;

  // `empty` while no editor shows a document.
  EditorSurface editor_ = EditorSurface::empty;
  // At most one of these three is set.
  std::optional<int> pickedRow_;
  std::optional<PickedMedia> pickedMedia_;
  std::optional<Id> libraryMedia_;

  QSize cardSize_;
  bool hasReadLists_ = false;
  MainQueueCoalescer pendingRead_{[this] { readLists(); }};
  Timer retry_;
  Generation reads_;
  WorkQueue queue_{"start-surface"};
};

}  // namespace qlm
