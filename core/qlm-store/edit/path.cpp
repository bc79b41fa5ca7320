/*
 * Turns the text of a property path into segments and back. Parsing eats the text from the front:
 * a field name, then any indexes in brackets, then either the end or a dot and another name.
 * "slide_notes[2][0]" gives one name and the indexes 2 and 0.
 */
#include "core/qlm-store/edit/path.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-base/format.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/text/text.h"

namespace qlm_store::edit {
namespace {

bool starts_name(unsigned char c) { return qlm_base::is_ascii_letter(c) || c == '_'; }
bool continues_name(unsigned char c) { return starts_name(c) || qlm_base::is_ascii_digit(c); }

std::string take_field(std::string_view& rest) {
  if (rest.empty() || !starts_name(rest.front())) {
    throw PathError("expected a field name, got " + qlm_base::quote(rest));
  }
  std::string name(rest.begin(), std::ranges::find_if_not(rest, continues_name));
  rest.remove_prefix(name.size());
  return name;
}

std::uint32_t take_index(std::string_view& rest) {
  const std::size_t close = rest.find(']');
  if (close == std::string_view::npos) throw PathError("an index is not closed");
  // The caller has seen the opening bracket at position 0, so the digits start at 1.
  const std::string_view digits = rest.substr(1, close - 1);
  const auto index = qlm_base::parse_integer<std::uint32_t>(digits);
  // Leading zeros are refused, so "[0]" passes and "[07]" does not. Each index thus has one
  // spelling, and to_string gives back the text that was parsed.
  if (!index || (digits.size() > 1 && digits.starts_with('0'))) {
    throw PathError("expected a decimal index below 2^32, got " + qlm_base::quote(digits));
  }
  rest.remove_prefix(close + 1);
  return *index;
}

}  // namespace

Path Path::parse(std::string_view text) {
  Path path;
  // The step between rounds drops the dot just checked below. A trailing dot then fails in
  // take_field, which finds nothing left.
  for (;; text.remove_prefix(1)) {
    path.segments.emplace_back(take_field(text));
    while (text.starts_with('[')) path.segments.emplace_back(take_index(text));
    if (text.empty()) return path;
    if (!text.starts_with('.')) throw PathError("unexpected " + qlm_base::quote(text));
  }
}

std::string_view Path::field_at(std::size_t position) const {
  const auto* name = position < segments.size() ? std::get_if<std::string>(&segments[position]) : nullptr;
  return name ? std::string_view(*name) : std::string_view();
}

std::string Path::to_string() const {
  std::string text;
  for (const Segment& segment : segments) {
    text += qlm_base::match(
        segment, [&](const std::string& name) { return text.empty() ? name : '.' + name; },
        [](std::uint32_t index) { return fmt::format("[{}]", index); });
  }
  return text;
}

}  // namespace qlm_store::edit
