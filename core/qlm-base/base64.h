// Base64 in its two alphabets, strict on reading. Plain functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qlm_base {

// The standard alphabet with '=' padding to a multiple of four characters.
[[nodiscard]] std::string base64_encode(std::string_view bytes);
// Only canonical text decodes: the standard alphabet, the padding that the length calls for and no
// other, no white space, and zero bits where a last character has bits to spare.
[[nodiscard]] std::optional<std::string> base64_decode(std::string_view text);

// The URL- and file-name-safe alphabet, without padding.
[[nodiscard]] std::string base64url_encode(std::string_view bytes);
// Canonical unpadded text only: no '=', no white space, a length that is not 1 more than a multiple
// of four, and zero spare bits in the last character.
[[nodiscard]] std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace qlm_base
