// The preview queue: which cards it shows and what a click or a take on one does. The cards stand for a
// library song or show that the operator has picked; failing that, for the scripture deck's verses when
// they stand in; failing that, for the item selected in the service list. The application owns it.
// Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

#include "models/preview/queue/library_queue.h"
#include "models/preview/queue/preview_queue_frame.h"
#include "models/preview/queue/preview_queue_pictures.h"

namespace qlm {

class PreviewQueueModel final : public QObject {
 public:
  enum class Source : std::uint8_t { playlist, library, scripture };

  struct Cards {
    std::vector<PreviewQueueRow> rows;
    // The card to select when these rows first show.
    std::optional<int> selected;

    bool operator==(const Cards&) const = default;
  };

  struct Shown {
    Source source = Source::playlist;
    Cards cards;
    // For a playlist's cards: their item, and the one that an advance reaches after it.
    ServiceItem item;
    ServiceItem then;

    bool operator==(const Shown&) const = default;
  };

  PreviewQueueModel(CoreClient& core, LiveModel& live, PreviewPanesModel& panes,
                    PreviewQueueMediaModel& media, MediaThumbnailLoader& thumbnails,
                    Scheduler& scheduler = mainScheduler());

  LiveModel& live;
  PreviewPanesModel& panes;
  PreviewQueueMediaModel& media;
  MediaThumbnailLoader& thumbnails;
  PreviewQueuePictures pictures;
  PreviewQueueFrame frame;

  // Set by a pick in the library; cleared by `followServiceSelection`.
  Published<std::optional<LibraryQueue>> libraryQueue;
  // The scripture deck's verses, whose `itemIndex` is the deck's verse row.
  Published<Cards> scriptureQueue;
  // Kept by the panel: no pictures are rendered while it is off screen.
  Published<bool> isOnScreen;
  Published<Shown> shown;
  Published<std::optional<int>> selectedIndex;

  std::function<void()> onAdvance;
  std::function<void(int verseRow)> onTakeVerse;
  std::function<void(std::uint64_t show, int slide)> onTakeShowSlide;
  // The row has been selected in the service list; the window follows it as it does a click.
  std::function<void(int row)> onOpenThen;

  // The operator has selected a row of the service list: hands the queue back to the playlist and
  // previews its first card, or the one on air.
  void followServiceSelection();
  // The operator has picked verses in the scripture deck.
  void noteScripturePicked() { isScripturePicked_ = true; }
  // A song or show that has gone, to the trash or elsewhere, is no longer queued or previewed.
  void forgetDocument(const PlaylistMember& document);

  // A click selects at once but acts only after `delay`, in case it is the first half of a double click.
  void pressCard(int index, Seconds delay);
  void selectCard(int index);
  void takeCardLive(int index);
  void openThen();

  [[nodiscard]] QString caption() const { return PreviewQueueRows::caption(shown->item); }
  // Of the media card, when its video or sound is the one on air.
  [[nodiscard]] std::optional<VideoPlayhead> playheadOf(const PreviewQueueRow& row) const;
  [[nodiscard]] std::uint64_t nowNs() const { return clock_.nowNs(); }

 private:
  [[nodiscard]] Shown derive() const;
  [[nodiscard]] ServiceItem selectedItem() const;
  [[nodiscard]] std::optional<PreviewQueueRow> rowAt(int index) const;
  void present(Shown next);
  void previewPlaylistCard(const PreviewQueueRow& row);
  void takePlaylistCard(const PreviewQueueRow& row);

  const Scheduler& clock_;
  Published<bool> isScripturePicked_;
  Timer pendingPress_;
};

}  // namespace qlm
