// The slides of a library song or show, lined up in the preview queue. A plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/preview/preview_selection.h"
#include "models/preview/queue/preview_queue_rows.h"
#include "models/show/show_slide_row.h"

namespace qlm {

struct LibraryQueue {
  [[nodiscard]] static LibraryQueue song(std::uint64_t id, const QString& title,
                                         const std::vector<pb::ResolvedSlide>& slides);
  [[nodiscard]] static LibraryQueue show(std::uint64_t id, const QString& title,
                                         const std::vector<ShowSlideRow>& slides, int selectedSlide);

  // A song or a show.
  PlaylistMember document;
  QString title;
  // Each stands for one slide.
  std::vector<PreviewQueueRow> rows;
  std::optional<int> selected;

  [[nodiscard]] bool isSong() const { return document.kind == PlaylistMember::Kind::song; }
  [[nodiscard]] PreviewSelection preview(const PreviewQueueRow& row) const;
  [[nodiscard]] bool isOnAir(const std::optional<pb::OnAir>& onAir) const;
  // The rows, badged if the document was taken live straight from the library.
  [[nodiscard]] std::vector<PreviewQueueRow> rowsWith(const std::optional<pb::OnAir>& onAir) const;

  bool operator==(const LibraryQueue&) const = default;
};

}  // namespace qlm
