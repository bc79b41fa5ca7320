// The slides of whichever document is open in an editor: their thumbnails, a large picture of the
// current one, and the role that both are drawn for. The main window owns the one instance.
//
// Main thread only. Listing, rendering and decoding happen on a queue of its own, and each answer is
// checked against what is shown by the time it arrives.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "models/client/core_client.h"
#include "models/editor/filmstrip/filmstrip_placement.h"
#include "platform/published.h"
#include "platform/scheduler.h"
#include "platform/work_queue.h"

namespace qlm {

class FilmstripModel final : public QObject {
 public:
  // The most slides that the engine renders for one request.
  static constexpr std::size_t maxBatch = 64;
  static constexpr Seconds tickInterval{1};
  static inline const QString emptyText = "No slides yet";
  static inline const QString unsungNote = "Not sung in this arrangement";

  explicit FilmstripModel(CoreClient& core, Scheduler& scheduler = mainScheduler())
      : core_(core), ticker_(scheduler) {}

  Published<std::vector<SongPreviewThumb>> thumbs;
  Published<int> currentIndex{-1};
  // Null for none. The previous picture stays while the next is being drawn.
  Published<QImage> currentPicture;
  Published<bool> isUnsung;
  // Change it with `setRole`.
  Published<pb::PreviewRole> role{pb::PREVIEW_ROLE_AUDIENCE};
  Published<std::optional<QString>> lastError;

  [[nodiscard]] const std::shared_ptr<PreviewSource>& source() const { return source_; }
  // Of the slides shown.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  [[nodiscard]] bool isStage() const { return role() == pb::PREVIEW_ROLE_STAGE; }
  [[nodiscard]] QString roleName() const { return isStage() ? "Stage" : "Audience"; }
  [[nodiscard]] pb::PreviewRole thumbRole() const;
  [[nodiscard]] std::optional<SlideCaption> caption() const {
    return slideCaption(thumbs(), currentIndex());
  }

  // Null shows nothing. The source that is already shown keeps its pictures.
  void show(std::shared_ptr<PreviewSource> source);
  // Catches up with the source now rather than on the next turn.
  void sourceChanged();
  // In device pixels. Nothing is drawn at an empty size.
  void setThumbSize(QSize size);
  void setLargeSize(QSize size);

  void setRole(pb::PreviewRole wanted);
  // False when the source has no stage picture.
  bool toggleRole();
  // Draws the current slide's large picture without one of its elements, or whole again.
  void leaveOut(std::optional<std::uint32_t> element);

  // Each answers whether the source took it.
  bool selectSlide(int index);
  bool step(int offset);
  bool openSlide(int index);

 private:
  struct Reading;
  struct ThumbBatch;
  using Keys = std::vector<PreviewKey>;
  using Indices = std::vector<int>;

  struct LeftOut {
    int slide = 0;
    std::uint32_t element = 0;
  };

  void forget();
  void lookChanged(PreviewLookChange change);
  void refresh();
  void finishRead(const Result<Reading>& reading);
  void followCursor();
  [[nodiscard]] bool hasDocument() const { return source_ && source_->document(); }
  [[nodiscard]] bool hasSlide(int index) const { return index >= 0 && index < std::ssize(keys_); }
  // Whether the source has gone or is ahead of the slides that were read at this revision.
  [[nodiscard]] bool movedSince(std::uint64_t revision) const;

  void install(std::vector<PreviewSlide> slides);
  void catchUp();
  void tick();
  [[nodiscard]] PreviewKey thumbKey(const Keys& keys, int index) const;
  [[nodiscard]] std::optional<PreviewKey> stageContextOfThumbs() const;
  void drawAllThumbs();
  void drawThumbs(const Indices& indices);
  void finishThumbs(const ThumbBatch& batch, const Result<std::vector<QImage>>& pictures);
  [[nodiscard]] std::optional<std::uint32_t> elementLeftOut() const;
  [[nodiscard]] PreviewKey currentKey() const;
  void drawCurrent();
  void finishCurrent(std::uint64_t revision, const Result<QImage>& picture);
  void discardCurrentKeys();
  template <class Request>
  [[nodiscard]] Request renderRequest(QSize size) const;

  CoreClient& core_;
  std::shared_ptr<PreviewSource> source_;
  Connection sourceChanges_, lookChanges_;
  MainQueueCoalescer pendingChange_{[this] { sourceChanged(); }};

  // The last read, and the slides that it gave.
  PreviewRead plan_;
  std::optional<PreviewKey> readState_;
  std::uint64_t revision_ = 0;
  Keys keys_;
  // Beside each key, the slide's key without an element, where the source can give one.
  std::vector<std::function<std::optional<PreviewKey>(std::uint32_t)>> keysWithout_;
  Indices ticking_;
  bool isReading_ = false;
  bool wantsAnotherRead_ = false;

  QSize thumbSize_, largeSize_;
  // Slides whose pictures are stale although their keys are not.
  std::set<PreviewKey> owed_;
  std::optional<PreviewKey> thumbsContext_;
  std::optional<LeftOut> leftOut_;
  // The large picture that is published, and the one that is asked for.
  std::optional<PreviewKey> drawnCurrent_, wantedCurrent_;

  Generation reads_, thumbRenders_, currentRenders_;
  Timer ticker_;
  WorkQueue queue_{"filmstrip"};
};

}  // namespace qlm
