/*
 * Decides whether a line holds chords by splitting it at whitespace, dropping bar marks and
 * testing each token left. A token is a root, an optional quality and an optional bass after a
 * slash, eaten from the front: "Bbmaj7" loses "B", "b", "maj" and "7", and nothing remains.
 */
#include "core/qlm-import/chords.h"

#include <algorithm>
#include <optional>
#include <span>

#include "core/qlm-base/text/text.h"

namespace qlm_import::lyrics {
namespace {

constexpr std::string_view bar_marks[] = {"|", "||", "/", "-", "%"};
constexpr std::string_view accidentals[] = {"b", "#", "♭", "♯"};
// The longer pieces come first, so that "maj" is not read as "m".
constexpr std::string_view quality_pieces[] = {"maj", "min", "dim", "aug", "sus", "add", "m", "M", "+",
                                               "-",   "°",   "ø",   "Δ",   "(",   ")",   "#", "b"};

// Leaves the text untouched when no piece fits, so a caller can try something else.
bool take_one_of(std::string_view& text, std::span<const std::string_view> pieces) {
  const auto piece =
      std::ranges::find_if(pieces, [&](std::string_view each) { return text.starts_with(each); });
  if (piece == pieces.end()) return false;
  text.remove_prefix(piece->size());
  return true;
}

std::optional<std::string_view> after_root(std::string_view token) {
  if (token.empty() || token.front() < 'A' || token.front() > 'G') return std::nullopt;
  token.remove_prefix(1);
  take_one_of(token, accidentals);
  return token;
}

bool is_quality(std::string_view text) {
  while (!text.empty()) {
    if (qlm_base::is_ascii_digit(text.front())) {
      text.remove_prefix(1);
    } else if (!take_one_of(text, quality_pieces)) {
      return false;
    }
  }
  return true;
}

bool is_chord(std::string_view token) {
  const std::size_t slash = token.find('/');
  const auto quality = after_root(token.substr(0, slash));
  if (!quality || !is_quality(*quality)) return false;
  // The bass may be only a root and one accidental: "C/" has no root and "C6/9" has a digit there,
  // so both fail.
  return slash == std::string_view::npos || after_root(token.substr(slash + 1)) == "";
}

}  // namespace

bool is_chord_line(std::string_view line) {
  auto tokens = qlm_base::split_whitespace(line);
  std::erase_if(tokens, [](std::string_view token) {
    return std::ranges::find(bar_marks, token) != std::end(bar_marks);
  });
  // A line of bar marks alone ends up empty here, and all_of would accept it.
  return !tokens.empty() && std::ranges::all_of(tokens, is_chord);
}

}  // namespace qlm_import::lyrics
