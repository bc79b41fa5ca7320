/*
 * Moves a cursor along a path and holds the writers for plain values that the field tables end in.
 * Each step takes one segment and throws an EditError if it is of the wrong kind, and a writer
 * takes the value only once no segments are left. The writers check first and exchange last, so a
 * throw leaves the target untouched. What they return is the previous value in the form that the
 * same writer accepts.
 */
#include "core/qlm-store/edit/walk/walk.h"

#include <cmath>

#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-store/edit/walk/checks.h"

namespace qlm_store::edit {
namespace {

// take throws before the exchange begins if the path goes on or the value is of another kind.
template <typename Kind>
Value replace(Walk& walk, Kind& target) {
  return std::exchange(target, walk.take<Kind>());
}

// Given is the type the edit carries and Stored the type that is kept, which may be narrower, so
// the caller must have checked the range. A default Given clears: with 5 stored, writing 0 empties
// the optional and answers 5, and writing 5 back restores it.
template <typename Stored, typename Given>
Value replace_or_clear(std::optional<Stored>& target, const Given& given) {
  const auto stored = given == Given{} ? std::nullopt : std::optional(static_cast<Stored>(given));
  return Given(std::exchange(target, stored).value_or(Stored{}));
}

}  // namespace

std::string_view Walk::field() {
  // The name is empty for an index as well as at the end, so one test refuses both.
  const std::string_view name = peek_field();
  if (name.empty()) no_such_field();
  ++next_;
  return name;
}

std::uint32_t Walk::index() {
  // The end is tested first, because there is no segment to look at there.
  const auto* index = at_end() ? nullptr : std::get_if<std::uint32_t>(&path_.segments[next_]);
  if (!index) no_such_field();
  ++next_;
  return *index;
}

// Callers use the result as a subscript straight away, so the count must be that of the list they
// are about to index.
std::uint32_t Walk::entry(std::size_t count) {
  const std::uint32_t at = index();
  check_entry(path_.to_string(), at, count);
  return at;
}

void Walk::only_field(std::string_view name) {
  if (field() != name) no_such_field();
}

void Walk::no_such_field() const { throw EditError::no_such_field(path_.to_string()); }

void Walk::refuse(std::string_view expected, std::string_view got) const {
  throw EditError::expected(path_.to_string(), expected, got);
}

// Both bounds are included. write_number relies on this check before it casts to a narrower type.
std::uint32_t take_number(const Walk& walk, std::uint32_t low, std::uint32_t high) {
  const std::uint32_t given = walk.take<std::uint32_t>();
  if (!qlm_base::is_within(given, low, high))
    walk.refuse(fmt::format("{} to {}", low, high), std::to_string(given));
  return given;
}

// The reference points into the value that the walk was given, so it must not outlive that value.
const Rgba& take_color(const Walk& walk) {
  const Rgba& given = walk.take<Rgba>();
  check_color(walk, given);
  return given;
}

Value write(Walk& walk, bool& flag) { return replace(walk, flag); }
Value write(Walk& walk, std::uint32_t& number) { return replace(walk, number); }
Value write(Walk& walk, std::uint64_t& number) { return replace(walk, number); }
Value write(Walk& walk, std::string& text) { return replace(walk, text); }
Value write(Walk& walk, Rgba& color) { return std::exchange(color, take_color(walk)); }

Value write(Walk& walk, float& number) {
  const float given = walk.take<float>();
  // Refuses infinities and NaN, which would otherwise be stored like any other float.
  if (!std::isfinite(given)) walk.refuse("a finite number", qlm_base::shortest_float(given));
  return replace(walk, number);
}

Value write(Walk& walk, Rect& frame) {
  check_frame(walk, walk.take<Rect>());
  return replace(walk, frame);
}

// Replaces the whole list at the end of the path, or one existing entry if an index follows.
Value write(Walk& walk, std::vector<std::string>& texts) {
  return walk.at_end() ? replace(walk, texts) : replace(walk, texts[walk.entry(texts.size())]);
}

Value write(Walk& walk, std::optional<std::string>& text) {
  return replace_or_clear(text, walk.take<std::string>());
}

Value write(Walk& walk, std::optional<std::uint8_t>& number) {
  // The range is checked before the cast: 256 would otherwise be narrowed to 0. A 0 itself clears
  // the number.
  return replace_or_clear(number, take_number(walk, 0, std::numeric_limits<std::uint8_t>::max()));
}

Value write(Walk& walk, std::optional<std::uint32_t>& number) {
  return replace_or_clear(number, walk.take<std::uint32_t>());
}

Value write(Walk& walk, std::optional<std::uint64_t>& number) {
  return replace_or_clear(number, walk.take<std::uint64_t>());
}

Value write(Walk& walk, Fit& fit) {
  static constexpr EnumName<Fit> names[] = {
      {"contain", Fit::Contain}, {"cover", Fit::Cover}, {"stretch", Fit::Stretch}};
  return write_named(walk, fit, "fit", names);
}

Value write(Walk& walk, Align& align) {
  static constexpr EnumName<Align> names[] = {
      {"left", Align::Left}, {"centre", Align::Centre}, {"right", Align::Right}};
  return write_named(walk, align, "align", names);
}

Value write_unit_float(Walk& walk, float& number) {
  const float given = walk.take<float>();
  if (!qlm_base::is_within(given, 0, 1)) walk.refuse("a number from 0 to 1", qlm_base::shortest_float(given));
  return replace(walk, number);
}

// `expected` becomes the error's wording for what was wanted, such as "a label". Only the empty
// text is refused; spaces alone pass.
Value write_nonempty_text(Walk& walk, std::string& text, std::string_view expected) {
  if (walk.take<std::string>().empty()) walk.refuse(expected, "the empty string");
  return replace(walk, text);
}

}  // namespace qlm_store::edit
