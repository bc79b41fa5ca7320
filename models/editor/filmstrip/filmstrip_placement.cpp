/*
 * Lays thumbnails out in rows of two, with a heading row before each section, and words the
 * current slide's caption.
 */
#include "models/editor/filmstrip/filmstrip_placement.h"

#include "platform/strings.h"

namespace qlm {

FilmstripPlacement FilmstripPlacement::of(const std::vector<SongPreviewThumb>& thumbs) {
  FilmstripPlacement placement;
  int column = 0;
  // A section of three slides and then one of a single slide give a heading in row 0, cells (1,0),
  // (1,1) and (2,0), a heading in row 3 and a cell at (4,0).
  for (const SongPreviewThumb& thumb : thumbs) {
    if (thumb.opensSection()) {
      placement.headings.push_back({placement.rows++, thumb.section});
      column = 0;
    }
    if (column == 0) ++placement.rows;
    placement.cells.push_back({placement.rows - 1, column});
    column = (column + 1) % columns;
  }
  return placement;
}

std::optional<SlideCaption> slideCaption(const std::vector<SongPreviewThumb>& thumbs, int current) {
  if (current < 0 || current >= std::ssize(thumbs)) return std::nullopt;
  return SlideCaption{qformat("Slide {}", current + 1),
                      joinNonEmpty({qformat("of {}", thumbs.size()), thumbs[current].section})};
}

}  // namespace qlm
