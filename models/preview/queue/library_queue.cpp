/*
 * Lines up a library document's slides as queue rows and turns a row back into something the
 * preview pane can show. The two factories fix the rows and the one to select first. Badges are
 * not stored with them, since they depend on what is on air: `rowsWith` lays them on a copy when
 * asked.
 */
#include "models/preview/queue/library_queue.h"

#include <utility>

#include "models/library/library_on_air.h"
#include "platform/strings.h"

namespace qlm {

LibraryQueue LibraryQueue::song(std::uint64_t id, const QString& title,
                                const std::vector<pb::ResolvedSlide>& slides) {
  LibraryQueue queue{.document = {PlaylistMember::Kind::song, id}, .title = title};
  for (const pb::ResolvedSlide& slide : slides) {
    const pb::Label& label = slide.label();
    // The index is the row count before the push, so it runs 0, 1, 2 in step with the rows.
    queue.rows.push_back(
        {.label = label.text().empty() ? title : qs(label.text()),
         .body = joinNonEmpty({qs(slide.first_line()), qs(slide.second_line())}, "\n"),
         .slideIndex = static_cast<int>(queue.rows.size()),
         .labelColor = label.has_color() ? std::optional(RowColor::from(label.color())) : std::nullopt});
  }
  queue.selected = PreviewQueueRows::autoSelectedIndex(queue.rows);
  return queue;
}

LibraryQueue LibraryQueue::show(std::uint64_t id, const QString& title,
                                const std::vector<ShowSlideRow>& slides, int selectedSlide) {
  LibraryQueue queue{.document = {PlaylistMember::Kind::show, id}, .title = title};
  for (const ShowSlideRow& slide : slides) {
    // `selected` is a position among the rows, not a slide's own index: for slides 4, 7 and 9 with
    // 7 selected it is first 0, then 1. If no slide matches, the first row stays selected; without
    // slides it stays empty.
    if (queue.rows.empty() || slide.index == selectedSlide)
      queue.selected = static_cast<int>(queue.rows.size());
    queue.rows.push_back({.label = slide.labelOrNumber(),
                          .body = slide.lines().mid(0, 2).join('\n'),
                          .slideIndex = slide.index});
  }
  return queue;
}

PreviewSelection LibraryQueue::preview(const PreviewQueueRow& row) const {
  const int slide = row.slideIndex.value_or(0);
  if (!isSong()) return Preview::ShowSlide{document.id, slide, title, row.body};
  // `Preview::Song` carries no slide index, so the later slides of a song are shown as plain
  // words.
  if (slide == 0) return Preview::Song{document.id, title, row.body};
  return Preview::Words{title, row.body};
}

bool LibraryQueue::isOnAir(const std::optional<pb::OnAir>& onAir) const {
  const pb::OnAir* take = LibraryOnAir::fromLibrary(onAir);
  if (!take) return false;
  return isSong() ? take->has_song() && take->song() == document.id
                  : take->has_show() && take->show() == document.id;
}

std::vector<PreviewQueueRow> LibraryQueue::rowsWith(const std::optional<pb::OnAir>& onAir) const {
  std::vector<PreviewQueueRow> badged = rows;
  if (!isOnAir(onAir)) return badged;
  for (PreviewQueueRow& row : badged) {
    const int slide = row.slideIndex.value_or(-1);
    // The live badge wins if both indices are the same. An unset next index would read as 0 and
    // badge the first slide, hence the presence test below.
    if (std::cmp_equal(slide, onAir->slide_index())) {
      row.badge = PreviewQueueRow::Badge::live;
    } else if (onAir->has_next_slide_index() && std::cmp_equal(slide, onAir->next_slide_index())) {
      row.badge = PreviewQueueRow::Badge::next;
    }
  }
  return badged;
}

}  // namespace qlm
