// The small slide pictures on the queue's cards, rendered in batches for the few playlist items that the
// queue shows. PreviewQueueModel owns it. Main thread only; it renders on a thread of its own.
#pragma once

#include <QImage>
#include <QObject>
#include <cstdint>
#include <list>
#include <vector>

#include "models/client/core_client.h"
#include "models/live/outline/nodes.h"
#include "platform/work_queue.h"

namespace qlm {

class PreviewQueuePictures final : public QObject {
 public:
  using Ids = std::vector<std::uint64_t>;

  static constexpr QSize pictureSize{384, 216};
  // The engine refuses larger batches.
  static constexpr int batchLimit = 64;

  explicit PreviewQueuePictures(CoreClient& core) : core_(core) {}

  // Keeps the pictures of these items alone, and renders those that it lacks or that went stale while
  // it was held. Null items are skipped.
  void retain(std::uint64_t playlist, const ServiceItems& items);
  // While the queue is off screen: keeps every picture and renders none. A theme or document change
  // meanwhile marks the pictures it touches, and the next `retain` draws them again.
  void hold() { isHeld_ = true; }
  // Null until it has landed; a view that reads it is refreshed then.
  [[nodiscard]] QImage picture(int itemIndex, int slideIndex) const;

  void themesChanged(const Ids& themes);
  void documentsChanged(pb::LibraryChanged::Kind kind, const Ids& documents);

 private:
  struct Entry {
    std::uint64_t playlist = 0;
    ServiceItem item;
    std::vector<QImage> pictures;
    // Ends with the entry, which keeps late batches from it.
    Generation asks;
    // Changed while held, and not drawn since.
    bool isStale = false;
  };

  void draw(Entry& entry);
  void redraw(Entry& entry);

  CoreClient& core_;
  std::list<Entry> entries_;
  Changes changes_;
  bool isHeld_ = false;
  WorkQueue rendering_{"quillmere.queue-pictures", 1, WorkQueue::Priority::background};
};

}  // namespace qlm
