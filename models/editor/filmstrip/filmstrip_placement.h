// Where thumbnails and section headings go in the filmstrip's grid, and the current slide's caption.
// Pure; any thread.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "models/editor/filmstrip/preview_source.h"
#include "models/editor/slide_caption.h"

namespace qlm {

struct SongPreviewCell {
  int row = 0;
  int column = 0;

  bool operator==(const SongPreviewCell&) const = default;
};

struct FilmstripHeading {
  int row = 0;
  QString text;

  bool operator==(const FilmstripHeading&) const = default;
};

// Each section begins on a fresh row, under a row that holds its heading.
struct FilmstripPlacement {
  static constexpr int columns = 2;
  [[nodiscard]] static FilmstripPlacement of(const std::vector<SongPreviewThumb>& thumbs);

  // One for each thumbnail.
  std::vector<SongPreviewCell> cells;
  std::vector<FilmstripHeading> headings;
  int rows = 0;

  bool operator==(const FilmstripPlacement&) const = default;
};

// "Slide 3", "of 12 · Chorus"
[[nodiscard]] std::optional<SlideCaption> slideCaption(const std::vector<SongPreviewThumb>& thumbs, int current);

}  // namespace qlm
