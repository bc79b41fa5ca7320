// A song as one editable text, and the way back from an edited text to the song's structure.
// The way back keeps identities: a section that was not replaced keeps its id, and with it its
// places in the arrangements and its stage notes. Pure; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/song/song.h"

namespace qlm_import::lyrics {

struct SongStructure {
  std::vector<qlm_domain::LyricSection> sections;
  std::vector<qlm_domain::Arrangement> arrangements;
};

// Each section's heading and lines, with a blank line between sections.
[[nodiscard]] std::string render(std::span<const qlm_domain::LyricSection> sections);

// A section that is gone leaves every arrangement; a new one joins each after its predecessor.
[[nodiscard]] SongStructure reconcile(const qlm_domain::Song& song, std::string_view text);

// The structure to set, or nothing when the text already says what the song holds.
[[nodiscard]] std::optional<SongStructure> text_edit(const qlm_domain::Song& song, std::string_view text);

}  // namespace qlm_import::lyrics
