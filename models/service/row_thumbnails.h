// The small pictures of the open playlist's songs, passages and shows. They are drawn on a work
// queue and kept by what a row shows, so moving a row draws nothing again. Main thread only.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "models/live/outline/nodes.h"
#include "platform/watch.h"

namespace qlm {

class CoreClient;
class WorkQueue;

class PlaylistRowThumbnails : public QObject {
 public:
  static constexpr QSize size{128, 72};

  PlaylistRowThumbnails(CoreClient& core, WorkQueue& queue) : core_(core), queue_(queue) {}

  // Null until the first has been drawn; whoever reads it is refreshed then. After a theme change
  // the old picture stays until the new one is ready.
  [[nodiscard]] QImage picture(const ServiceListItemNode& item, std::uint64_t playlist);

  void themesChanged(const std::vector<std::uint64_t>& themes);
  // Forgets the pictures of everything but these items.
  void retain(const ServiceItems& items, std::uint64_t playlist);

 private:
  using Content = std::string;

  struct Entry {
    std::vector<std::uint64_t> themeIds;
    QImage image;
    // The number of the request whose answer counts; 0 while one is wanted.
    std::uint64_t ask = 0;
    // The engine found another item at this index, so asking there again is no use.
    std::optional<int> movedFrom;
  };
  struct Answer {
    QImage image;
    bool hasMoved = false;
  };

  void ask(const Content& content, const ServiceListItemNode& item, std::uint64_t playlist);
  void takeIn(const Content& content, std::uint64_t ask, int index, const Answer& answer);

  CoreClient& core_;
  WorkQueue& queue_;
  std::map<Content, Entry> entries_;
  std::uint64_t asks_ = 0;
  Changes changes_;
};

}  // namespace qlm
