// The rows of the dock's shows deck: the cards that match the search, the fold of untitled shows, the
// slides of the open show, and the selection. The deck's view owns it. Main thread only.
#pragma once

#include "models/show/show_picker_model.h"

namespace qlm {

struct ShowsDeckRow {
  enum class Kind : std::uint8_t { show, slide, fold };

  Kind kind{};
  // Of a card, or the show that a slide belongs to.
  ShowSummary show;
  ShowSlideRow slide;
  // Of the fold.
  int untitledCount = 0;
  bool isOpen = false;

  // Stays the same through a reload.
  [[nodiscard]] QString key() const;
  bool operator==(const ShowsDeckRow&) const = default;
};

class ShowsDeckModel final : public QObject {
 public:
  explicit ShowsDeckModel(ShowPickerModel& picker);

  ShowPickerModel& picker;
  Published<std::vector<ShowsDeckRow>> rows;
  Published<QString> query;
  // Whether picking a show opens it on its slides.
  Published<bool> listsSlides{true};

  // Each of these is told only of the operator's own picks. The first, if set, takes a card's pick over.
  std::function<void(std::optional<std::uint64_t> show)> onPickShow;
  std::function<void(const ShowSummary&, const ShowSlideRow&)> onPickSlide;

  // Why no card shows; empty while some do.
  [[nodiscard]] QString emptyNotice() const;
  // Of the open show.
  [[nodiscard]] const std::vector<ShowSlideRow>& slides() const { return slides_; }
  [[nodiscard]] bool isSelected(const ShowsDeckRow& row) const { return row.key() == selectedKey_(); }
  [[nodiscard]] std::optional<ShowsDeckRow> selectedRow() const;

  void pick(const ShowsDeckRow& row);
  void deselectAll();
  void toggleUntitled();

 private:
  void reload();
  [[nodiscard]] std::vector<ShowsDeckRow> cards() const;
  void expand(std::optional<std::uint64_t> show);

  Published<QString> selectedKey_;
  std::optional<std::uint64_t> expanded_;
  std::vector<ShowSlideRow> slides_;
  bool isUntitledOpen_ = false;
};

}  // namespace qlm
