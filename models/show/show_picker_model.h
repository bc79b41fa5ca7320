// The library's shows in the operator's order, with their slides for a quick look. The application
// owns it. Main thread only.
#pragma once

#include <QObject>
#include <vector>

#include "models/client/refusal.h"
#include "models/show/show_slide_row.h"
#include "platform/published.h"

namespace qlm {

class CoreClient;

struct ShowSummary {
  std::uint64_t show = 0;
  // As stored, so possibly blank.
  QString title;
  // Absent when the show could not be read.
  std::optional<std::uint32_t> slideCount;
  std::int64_t updatedAt = 0;

  [[nodiscard]] bool isUntitled() const;
  // "Untitled" for a blank one.
  [[nodiscard]] QString displayTitle() const;
  // On one line, and "Untitled show" for a blank one.
  [[nodiscard]] QString cardTitle() const;

  bool operator==(const ShowSummary&) const = default;
};

class ShowPickerModel final : public QObject {
 public:
  using ShowSort = pb::ListShowsRequest::ShowSort;

  explicit ShowPickerModel(CoreClient& core) : core_(core) {}

  Published<std::vector<ShowSummary>> shows;
  Published<ShowSort> sort{pb::ListShowsRequest::SHOW_SORT_RECENTLY_EDITED};
  // After every listing, even an equal one: a show's slides may have changed all the same.
  Signal<> showsChanged;
  RefusalHandler onRefusal;

  void start();
  void stop() { subscription_.disconnect(); }
  bool reload();
  void setSort(ShowSort order);

  // An untitled show with one empty slide.
  std::optional<std::uint64_t> createBlankShow();
  [[nodiscard]] std::vector<ShowSlideRow> slides(std::uint64_t show) const;
  // Puts one slide on air.
  bool fire(std::uint64_t show, int slide);

  // Those whose title holds the query, whatever the case and the accents.
  [[nodiscard]] static std::vector<ShowSummary> filter(std::vector<ShowSummary> shows, const QString& query);
  // The static texts of a slide, one below the other.
  [[nodiscard]] static QString text(const pb::Slide& slide);

 private:
  CoreClient& core_;
  Connection subscription_;
};

}  // namespace qlm
