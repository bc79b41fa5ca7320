// The scripture deck's scrolling rows: the verses of its tape, which grows as the operator scrolls to
// an end, or the hits of a word search. Main thread only.
#pragma once

#include <QHash>

#include "app/kit/lists/item_view.h"
#include "models/scripture/deck/scripture_deck_model.h"

namespace qlm {

class ReadingTape final : public ui::ItemView {
 public:
  // What a double click does.
  struct Commits {
    std::function<void(int index)> verse;
    std::function<void(const pb::ScriptureRef&)> hit;
    // The operator pressed a row.
    std::function<void()> pressed;
  };

  ReadingTape(ScriptureDeckModel& model, Commits commits);

  // The verse at the top edge; none while hits show.
  Published<std::optional<int>> topRow;

 protected:
  void scrolled() override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void refresh();
  void fitLeadColumn();
  void measureFirstAround(const std::optional<TapeScroll>& landing);
  [[nodiscard]] int verseHeight(const ScriptureVerseRow& verse);
  [[nodiscard]] int rowHeight(const QString& words);
  [[nodiscard]] std::vector<ui::ItemInfo> describeVerses();
  [[nodiscard]] std::vector<ui::ItemInfo> describeHits();
  void showRows(std::vector<ui::ItemInfo> rows);
  void honourScroll(bool animated);
  void noteTopRow();
  void reach(TapeEnd end);

  void paintVerse(const ui::ItemPainter& row) const;
  void paintHit(const ui::ItemPainter& row) const;
  void paintLine(const ui::ItemPainter& row, const QString& lead, const QColor& leadInk, const QString& words,
                 const QColor& ink) const;
  [[nodiscard]] std::any dragOf(int index) const;

  ScriptureDeckModel& model_;
  Commits commits_;
  // What the rows were made from, which the model may since have left behind. One of them is empty.
  VerseRows verses_;
  std::vector<ScriptureSearchRow> hits_;
  QString firstKey_;
  QString shownQuery_;
  int leadWidth_ = 0;
  int wrapWidth_ = 0;
  // By text, at `wrapWidth_`.
  QHash<QString, int> heights_;
  std::optional<int> landingRow_;
  Timer measureRest_;
  VerseClick pressKind_ = VerseClick::plain;
  // The hit that the last click opened. Its row is gone by the second half of a double click.
  std::optional<pb::ScriptureRef> openedHit_;
};

}  // namespace qlm
