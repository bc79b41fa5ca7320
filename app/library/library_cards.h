// What the painted cards of songs and shows have in common. Main thread only.
#pragma once

#include "app/kit/lists/item_painter.h"
#include "app/kit/lists/item_view.h"

namespace qlm::LibraryCard {

inline constexpr int height = 44;
inline constexpr ui::TextStyle titleStyle{.font = {ui::tokens::textName}, .ink = ui::tokens::libraryText1};
inline constexpr ui::TextStyle lineStyle{.font = {ui::tokens::textRowTitle}, .ink = ui::tokens::libraryText3};

// Paints the ground that hover and selection give, or this one, and answers the room for the content.
QRect paintGround(const ui::ItemPainter& card, std::optional<QColor> fill = {});
// The title, with what the query matches in bold.
[[nodiscard]] ui::TextRuns title(const QString& text, const QString& query, bool isUntitled);
// The title over the second line.
void paintLines(const ui::ItemPainter& card, const QRect& where, const ui::TextRuns& title, const QString& line,
                const QColor& lineInk = lineStyle.ink);

// Each takes its place off the right of `from`. The button keeps its place while it does not show.
void paintAddButton(ui::ItemPainter& card, ui::Slices& from, const QString& id, ui::Action add);
void paintAddedMark(ui::ItemPainter& card, ui::Slices& from, const QColor& ink = lineStyle.ink);

// The row that stands for the untitled songs or shows.
struct Fold {
  int count = 0;
  QString noun;
  bool isOpen = false;

  [[nodiscard]] ui::ItemInfo info() const;
  void paint(const ui::ItemPainter& row) const;
};

}  // namespace qlm::LibraryCard
