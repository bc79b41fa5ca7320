// Turns a verse's OSIS markup into words fit for a screen. Pure.
#pragma once

#include <string>
#include <string_view>

namespace qlm_bibles {

// One line of plain text, without notes, headings, speakers or pilcrows.
[[nodiscard]] std::string screen_text(std::string_view osis);

}  // namespace qlm_bibles
