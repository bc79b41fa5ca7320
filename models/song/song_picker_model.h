// The first songs of the library by title, and the slides of any song, for places that need one
// without opening an editor. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <vector>

#include "models/client/refusal.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;

class SongPickerModel final : public QObject {
 public:
  static constexpr int pageLimit = 500;

  explicit SongPickerModel(CoreClient& core) : core_(core) {}

  RefusalHandler onRefusal;

  void start();
  void stop() { subscription_.disconnect(); }

  // Listed when first asked for after a change, so that an autosave costs nothing here.
  [[nodiscard]] const std::vector<pb::ListSongsResponse::SongSummary>& songs();
  // The library may hold more songs than are listed.
  [[nodiscard]] bool hasMore();
  // In sung order, read afresh.
  [[nodiscard]] std::vector<pb::ResolvedSlide> slides(std::uint64_t song) const;

 private:
  void listIfStale();

  CoreClient& core_;
  Connection subscription_;
  Published<bool> isStale_;
  std::vector<pb::ListSongsResponse::SongSummary> songs_;
  bool hasMore_ = false;
};

}  // namespace qlm
