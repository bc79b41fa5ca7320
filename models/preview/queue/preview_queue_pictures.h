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

  // Keeps the pictures of these items alone, and renders those that it lacks. Null items are skipped.
  void retain(std::uint64_t playlist, const ServiceItems& items);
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
  };

  void draw(Entry& entry);

  CoreClient& core_;
  std::list<Entry> entries_;
  Changes changes_;
  WorkQueue rendering_{"quillmere.queue-pictures", 1, WorkQueue::Priority::background};
};

}  // namespace qlm
