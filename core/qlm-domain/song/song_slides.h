// A song's slides, cut from its sections. The same song, arrangement and theme always give the
// same slides, ids included. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "core/qlm-domain/slide/slide.h"
#include "core/qlm-domain/slide/text_lines.h"
#include "core/qlm-domain/song/song.h"

namespace qlm_domain {

struct ResolvedTheme;

// Where a derived slide came from. The lines are those of the song written as one text.
struct SlideOrigin {
  std::uint32_t section_id = 0;
  std::uint32_t chunk = 0;
  std::uint32_t chunks = 0;
  std::uint32_t line_start = 0;
  std::uint32_t line_end = 0;

  bool operator==(const SlideOrigin&) const = default;
};

struct SongSlide {
  Slide slide;
  SlideOrigin origin;

  bool operator==(const SongSlide&) const = default;
};

// Any index that names no arrangement sings every section once, in document order.
inline constexpr std::size_t document_order = std::numeric_limits<std::size_t>::max();

std::vector<SongSlide> derive_slides_with_origins(const Song& song, std::size_t arrangement,
                                                  const ResolvedTheme& theme);

// Where one section lies in the song written as one text.
struct SectionLines {
  std::uint32_t heading = 0;
  // A lyric line covers more than one line of the text when it holds line endings.
  std::vector<LineRange> lines;

  bool operator==(const SectionLines&) const = default;
};

std::vector<SectionLines> text_section_lines(std::span<const LyricSection> sections);

}  // namespace qlm_domain
