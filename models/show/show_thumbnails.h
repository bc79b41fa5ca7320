// Small pictures of the shows' first slides. The application owns it. Main thread only; the pictures
// are rendered on the queue.
#pragma once

#include <QImage>
#include <QObject>
#include <map>
#include <set>

#include "platform/watch.h"

namespace qlm {

class CoreClient;
class WorkQueue;
struct ShowSummary;

class ShowThumbnails final : public QObject {
 public:
  static constexpr QSize size{128, 72};

  ShowThumbnails(CoreClient& core, WorkQueue& queue) : core_(core), queue_(queue) {}

  // Read it while painting: the view is refreshed when a newer picture is ready, and until then gets
  // the one before, or a null one. A picture that cannot be made is not tried again until the show changes.
  [[nodiscard]] QImage picture(const ShowSummary& show);

 private:
  struct Drawn {
    std::int64_t updatedAt = 0;
    QImage picture;
  };

  void draw(std::uint64_t show, std::int64_t updatedAt);

  CoreClient& core_;
  WorkQueue& queue_;
  std::map<std::uint64_t, Drawn> drawn_;
  std::set<std::pair<std::uint64_t, std::int64_t>> asked_;
  Changes changes_;
};

}  // namespace qlm
