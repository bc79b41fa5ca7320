// One property edit on its way down a path. Each kind of node is a table of its fields, and each
// leaf checks the value, stores it and answers what was there, which is what undo writes back.
// Nothing is stored before the last check has passed. Used once, by one thread.
#pragma once

#include <algorithm>
#include <span>

#include "core/qlm-base/text/text.h"
#include "core/qlm-store/edit/edit_error.h"
#include "core/qlm-store/edit/path.h"
#include "core/qlm-store/edit/value.h"

namespace qlm_store::edit {

class Walk;

template <typename Node>
struct Field {
  std::string_view name;
  Value (*write)(Walk&, Node&);
};

template <typename Enum>
struct EnumName {
  std::string_view name;
  Enum value;
};

// Every refusal is an EditError that names the whole path.
class Walk {
 public:
  Walk(const Path& path, const Value& value) : path_(path), value_(value) {}

  bool at_end() const { return next_ == path_.segments.size(); }
  // The next segment's name, without taking it. Empty for an index, and at the end.
  std::string_view peek_field() const { return path_.field_at(next_); }
  // Each takes the next segment, which must be of that kind.
  std::string_view field();
  std::uint32_t index();
  // An index into a list of `count` entries.
  std::uint32_t entry(std::size_t count);
  // Takes the next segment, which must be this field.
  void only_field(std::string_view name);

  // Goes into the field of `node` that the next segment names.
  template <typename Node>
  Value into(Node& node, std::span<const Field<std::type_identity_t<Node>>> fields) {
    const auto found = std::ranges::find(fields, field(), &Field<Node>::name);
    if (found == fields.end()) no_such_field();
    return found->write(*this, node);
  }

  template <typename Group>
  Group& present(std::optional<Group>& group) const {
    if (!group) no_such_field();
    return *group;
  }

  template <typename Kind>
  bool holds() const {
    return std::holds_alternative<Kind>(value_);
  }

  // The value to write, which must be of this kind. The path must end here.
  template <typename Kind>
  const Kind& take(std::string_view expected = {}) const {
    if (!at_end()) no_such_field();
    if (!holds<Kind>())
      refuse(expected.empty() ? kind_name(Value(std::in_place_type<Kind>)) : expected, kind_name(value_));
    return std::get<Kind>(value_);
  }

  // The value of `names` that `name` spells. `noun` says what they are names of.
  template <typename Enum>
  Enum choose(std::string_view name, std::span<const EnumName<Enum>> names, std::string_view noun) const {
    const auto found = std::ranges::find(names, name, &EnumName<Enum>::name);
    if (found != names.end()) return found->value;
    std::vector<std::string_view> accepted;
    for (const auto& entry : names) accepted.push_back(entry.name);
    refuse(fmt::format("one of {} for a {}", qlm_base::join(accepted, ", "), noun), name);
  }

  [[noreturn]] void no_such_field() const;
  [[noreturn]] void refuse(std::string_view expected, std::string_view got) const;

 private:
  const Path& path_;
  const Value& value_;
  std::size_t next_ = 0;
};

// Leaves. An optional one is cleared by the empty text or by zero.
Value write(Walk& walk, bool& flag);
Value write(Walk& walk, std::uint32_t& number);
Value write(Walk& walk, std::uint64_t& number);
Value write(Walk& walk, float& number);
Value write(Walk& walk, std::string& text);
Value write(Walk& walk, Rgba& color);
Value write(Walk& walk, Rect& frame);
Value write(Walk& walk, std::vector<std::string>& texts);
Value write(Walk& walk, std::optional<std::string>& text);
Value write(Walk& walk, std::optional<std::uint8_t>& number);
Value write(Walk& walk, std::optional<std::uint32_t>& number);
Value write(Walk& walk, std::optional<std::uint64_t>& number);
Value write(Walk& walk, Fit& fit);
Value write(Walk& walk, Align& align);
Value write_unit_float(Walk& walk, float& number);
Value write_nonempty_text(Walk& walk, std::string& text, std::string_view expected);
std::uint32_t take_number(const Walk& walk, std::uint32_t low, std::uint32_t high);
const Rgba& take_color(const Walk& walk);

// Line levels as "text.line_levels" takes them.
std::vector<std::string> names_of(std::span<const LineLevel> levels);

// Nodes that are reached from more than one table.
Value write(Walk& walk, Document& document);
Value write(Walk& walk, Slide& slide);
Value write(Walk& walk, Element& element);
Value write(Walk& walk, TextElement& text);
Value write(Walk& walk, TextStyle& style);
Value write(Walk& walk, AutoFit& autofit);
Value write(Walk& walk, RoleStyle& role);
Value write(Walk& walk, StyleOverride& style);
Value write(Walk& walk, PlaybackState& playback);
Value write(Walk& walk, CanvasAspect& canvas);
Value write(Walk& walk, std::optional<Transition>& transition);
Value write(Walk& walk, Theme& theme);
Value write(Walk& walk, PlaylistItem& item);

// A walk never grows a list.
template <typename Node>
Value write(Walk& walk, std::vector<Node>& list) {
  return write(walk, list[walk.entry(list.size())]);
}

template <std::unsigned_integral Narrow>
Value write_number(Walk& walk, Narrow& number, std::uint32_t low, std::uint32_t high) {
  return std::uint32_t{std::exchange(number, static_cast<Narrow>(take_number(walk, low, high)))};
}

template <typename Enum>
Value write_named(Walk& walk, Enum& target, std::string_view noun,
                  std::span<const EnumName<std::type_identity_t<Enum>>> names) {
  const Enum previous = std::exchange(target, walk.choose(walk.take<std::string>(), names, noun));
  return std::string(std::ranges::find(names, previous, &EnumName<Enum>::value)->name);
}

// Sets or clears a whole optional group, once `check` has let it pass.
template <typename Group, typename Check>
Value write_whole(Walk& walk, std::optional<Group>& group, Check check) {
  const auto& given = walk.take<std::optional<Group>>();
  if (given) check(walk, *given);
  return std::exchange(group, given);
}

// What the tables are made of.

// A member, written as its type is.
template <auto Member, typename Node>
Value member(Walk& walk, Node& node) {
  return write(walk, node.*Member);
}

// A member with a writer of its own.
template <auto Member, auto Writer, typename Node>
Value member_by(Walk& walk, Node& node) {
  return Writer(walk, node.*Member);
}

// An optional member, which must be present.
template <auto Member, typename Node>
Value present_member(Walk& walk, Node& node) {
  return write(walk, walk.present(node.*Member));
}

template <auto Member, std::uint32_t Low, std::uint32_t High, typename Node>
Value bounded_member(Walk& walk, Node& node) {
  return write_number(walk, node.*Member, Low, High);
}

// A member that has a table of its own.
template <auto Member, const auto& Fields, typename Node>
Value table(Walk& walk, Node& node) {
  return walk.into(node.*Member, Fields);
}

// A list whose entries have one.
template <auto Member, const auto& Fields, typename Node>
Value table_list(Walk& walk, Node& node) {
  auto& list = node.*Member;
  return walk.into(list[walk.entry(list.size())], Fields);
}

// The alternative that a variant must be holding.
template <typename Alternative, typename Variant>
Alternative& held(const Walk& walk, Variant& variant) {
  auto* alternative = std::get_if<Alternative>(&variant);
  if (!alternative) walk.no_such_field();
  return *alternative;
}

template <typename Alternative, const auto& Fields, typename Variant>
Value arm(Walk& walk, Variant& variant) {
  return walk.into(held<Alternative>(walk, variant), Fields);
}

}  // namespace qlm_store::edit
