// The dock's shows deck: a card for each show and, in the console, the slides of the one picked. The
// application owns it. Main thread only.
#pragma once

#include "app/library/dock/deck.h"
#include "models/show/shows_deck_model.h"

namespace qlm {

class CompanionDockController;
class ShowThumbnails;

namespace ui {
class ItemPainter;
}

class ShowsDeckView final : public QObject, public Deck {
 public:
  ShowsDeckView(ShowPickerModel& picker, ShowThumbnails& thumbnails, const CompanionDockController& dock);

  ShowsDeckModel model;

  [[nodiscard]] QWidget* view() override;
  void arrive(const QString& query) override { setQuery(query); }
  void setQuery(const QString& query) override { model.query = query; }
  bool returnPressed() override;
  [[nodiscard]] ui::MenuItems sortMenu() override;

 private:
  [[nodiscard]] QWidget* showList();
  void paintCard(ui::ItemPainter& card, const QRect& content, const ShowSummary& show) const;
  void previewSlide(const ShowSummary& show, const ShowSlideRow& slide) const;
  void add(std::uint64_t show) const;
  void commit(const ShowsDeckRow& row);

  ShowThumbnails& thumbnails_;
  const CompanionDockController& dock_;
};

}  // namespace qlm
