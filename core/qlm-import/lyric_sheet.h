// Reads plain lyrics into song sections. Any text reads; nothing here fails. Pure; any thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/qlm-domain/song/song.h"

namespace qlm_import::lyrics {

struct Sheet {
  // Each distinct section once, with ids from 1.
  std::vector<qlm_domain::LyricSection> sections;
  // The sections in the order they were written, repeats included.
  qlm_domain::Arrangement arrangement;
  bool tagged = false;
  bool had_chords = false;
  // An unheaded stanza was taken for the chorus because it repeats.
  bool guessed_chorus = false;
};

// Reads a sheet as people paste it: chord lines are dropped, and a section sung again is folded.
[[nodiscard]] Sheet parse_sheet(std::string_view text);

// Reads the editor's text of a song, every line as typed. The sections have no ids yet.
[[nodiscard]] std::vector<qlm_domain::LyricSection> parse_text(std::string_view text);

// The unnumbered label that a line names, if it is a heading: "Verse 2", "[Chorus]", "[Solo]:".
[[nodiscard]] std::optional<qlm_domain::SectionLabel> heading(std::string_view line);

// Whether two labels differ in nothing but their number.
[[nodiscard]] bool same_kind(const qlm_domain::SectionLabel& a, const qlm_domain::SectionLabel& b);

}  // namespace qlm_import::lyrics
