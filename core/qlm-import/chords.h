// Tells the chord lines of a chart from its words. Pure; any thread.
#pragma once

#include <string_view>

namespace qlm_import::lyrics {

// At least one chord, and otherwise only bar lines and repeat marks: "| C G/B | F#m7 % |".
[[nodiscard]] bool is_chord_line(std::string_view line);

}  // namespace qlm_import::lyrics
