// One song's card in the library pane, closed or opened on its first line and sections. Main thread only.
#pragma once

#include "app/kit/lists/item_painter.h"
#include "models/library/library_row.h"
#include "models/library/library_song_detail.h"

namespace qlm {

struct SongRowView {
  static constexpr int openedRowHeight = 86;

  const LibraryRow& song;
  QString query;
  bool isInService = false;
  std::optional<QString> onAirCaption;
  // Null while the card is closed.
  const LibrarySongDetail* detail = nullptr;
  ui::Action onAdd;

  void paint(ui::ItemPainter& card) const;
};

}  // namespace qlm
