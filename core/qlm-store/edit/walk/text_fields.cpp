// The addressable fields of text boxes and their styles.
#include "core/qlm-store/edit/walk/checks.h"

namespace qlm_store::edit {
namespace {

Value write_font_style(Walk& walk, FontStyle& style) {
  using enum FontStyle;
  static constexpr EnumName<FontStyle> names[] = {
      {"normal", Normal}, {"italic", Italic}, {"oblique", Oblique}};
  return write_named(walk, style, "font style", names);
}

Value write_valign(Walk& walk, VAlign& valign) {
  using enum VAlign;
  static constexpr EnumName<VAlign> names[] = {{"top", Top}, {"middle", Middle}, {"bottom", Bottom}};
  return write_named(walk, valign, "valign", names);
}

// The size is checked against the text limits first, and then stored by the plain float write,
// which takes the same value again.
Value write_size(Walk& walk, float& size) {
  check_text_size(walk, walk.take<float>());
  return write(walk, size);
}

// A path that ends at "shadow" sets or clears the whole group after check_shadow. A longer one
// changes a single field and needs a shadow that is there, so a shadow has to be added whole
// before its parts can be edited.
Value write_shadow(Walk& walk, std::optional<Shadow>& shadow) {
  static constexpr Field<Shadow> fields[] = {
      {"color", member<&Shadow::color>},
      {"offset_x", member<&Shadow::offset_x>},
      {"offset_y", member<&Shadow::offset_y>},
      {"blur_radius", member<&Shadow::blur_radius>},
  };
  return walk.at_end() ? write_whole(walk, shadow, check_shadow) : walk.into(walk.present(shadow), fields);
}

// Follows the same two routes as write_shadow.
Value write_outline(Walk& walk, std::optional<Outline>& outline) {
  static constexpr Field<Outline> fields[] = {
      {"color", member<&Outline::color>},
      {"width", member<&Outline::width>},
  };
  return walk.at_end() ? write_whole(walk, outline, check_outline) : walk.into(walk.present(outline), fields);
}

// A fill sets or clears the background; a plain colour only recolours one that is there.
Value write_background_fill(Walk& walk, std::optional<Rgba>& fill) {
  // Both forms have the same path, so the kind of the value picks the branch. Each branch answers
  // with the kind it was given, which means that writing the answer back takes the same branch
  // again.
  return walk.holds<std::optional<Rgba>>() ? write_whole(walk, fill, check_color)
                                           : write(walk, walk.present(fill));
}

// The weight may be any whole number in the range, so 450 is accepted as well as 400.
constexpr Field<FontRef> font_fields[] = {
    {"family", member<&FontRef::family>},
    {"weight", bounded_member<&FontRef::weight, 100, 900>},
    {"style", member_by<&FontRef::style, write_font_style>},
};

constexpr Field<TextEffects> effects_fields[] = {
    {"shadow", member_by<&TextEffects::shadow, write_shadow>},
    {"outline", member_by<&TextEffects::outline, write_outline>},
    {"background", member_by<&TextEffects::background_fill, write_background_fill>},
    {"padding", member<&TextEffects::padding>},
    {"corner_radius", member<&TextEffects::corner_radius>},
};

constexpr Field<TextStyle> style_fields[] = {
    {"font", table<&TextStyle::font, font_fields>},
    {"size", member_by<&TextStyle::size, write_size>},
    {"line_height", member<&TextStyle::line_height>},
    {"letter_spacing", member<&TextStyle::letter_spacing>},
    {"color", member<&TextStyle::color>},
    {"align", member<&TextStyle::align>},
    {"valign", member_by<&TextStyle::valign, write_valign>},
    {"all_caps", member<&TextStyle::all_caps>},
    {"effects", table<&TextStyle::effects, effects_fields>},
};

constexpr Field<ClockToken> clock_fields[] = {{"format", member<&ClockToken::format>}};

// An attribute token is a leaf: the path ends at "attribute" and the value is its name. A clock
// token has one more segment, "format".
constexpr Field<DynamicToken> token_fields[] = {
    {"attribute",
     [](Walk& walk, DynamicToken& token) { return write(walk, held<AttributeToken>(walk, token).name); }},
    {"clock", arm<ClockToken, clock_fields>},
};

// The segment must name the form that the content already has, so static text cannot be made
// dynamic through this table.
constexpr Field<TextContent> content_fields[] = {
    {"static",
     [](Walk& walk, TextContent& content) { return write(walk, held<std::string>(walk, content)); }},
    {"dynamic", arm<DynamicToken, token_fields>},
};

// Runs are replaced only as a whole list, because check_runs is given all of them together. There
// is no path to a single run.
Value write_runs(Walk& walk, std::vector<InlineRun>& runs) {
  const auto& given = walk.take<std::vector<InlineRun>>();
  check_runs(walk, given);
  return std::exchange(runs, given);
}

// Shared by both writers of line levels and by names_of, which search it in opposite directions. A
// level without a row could not be written, and names_of would have no entry to read.
constexpr EnumName<LineLevel> level_names[] = {
    {"body", LineLevel::Body}, {"title", LineLevel::Title}, {"heading", LineLevel::Heading}};

// Every name is resolved into a separate list before the stored one changes, so an unknown name in
// the middle leaves the old levels whole. The answer is the old list as names, the same form that
// this writer takes.
Value write_all_levels(Walk& walk, std::vector<LineLevel>& levels) {
  std::vector<LineLevel> given;
  for (const std::string& name : walk.take<std::vector<std::string>>("list of line level names")) {
    given.push_back(walk.choose<LineLevel>(name, level_names, "line level"));
  }
  drop_trailing_body(given);
  return names_of(std::exchange(levels, std::move(given)));
}

// Writes all levels when the path ends here, or the level of one line when an index follows.
Value write_line_levels(Walk& walk, TextElement& text) {
  auto& levels = text.line_levels;
  if (walk.at_end()) return write_all_levels(walk, levels);

  const std::string* words = text.static_text();
  // The index is held against the lines of the words, not against the stored levels, which may be
  // fewer. Text that is not static has no words to count, so every index is refused.
  const std::size_t line = walk.entry(words ? word_lines(*words).size() : 0);
  // A copy is edited, so that a refused name is thrown before the stored list has been resized.
  LineLevel level = level_of_line(levels, line);
  Value previous = write_named(walk, level, "line level", level_names);
  levels.resize(std::max(levels.size(), line + 1), LineLevel::Body);
  levels[line] = level;
  drop_trailing_body(levels);
  return previous;
}

// While a box is placed its role lives in the placed box, and it comes back out afterwards.
Value write_placed(Walk& walk, TextElement& text) {
  // The role has to be read before the write, which may replace or clear the very box that holds
  // it.
  const std::optional<TextRole> role = text.followed_role();
  Value previous = write_whole(walk, text.placed, [role](const Walk& checking, const PlacedBox& box) {
    check_placed_box(checking, box, role);
  });
  // Exactly one place keeps the role after the write. Placing a box empties text.role and puts the
  // role in the box, over any role that the given box carried; clearing the box puts it back in
  // text.role.
  text.role = text.placed ? std::nullopt : role;
  if (text.placed) text.placed->role = role;
  return previous;
}

// "line_levels" and "placed" are given the whole element: the first needs the words to count
// lines, the second moves the role.
constexpr Field<TextElement> text_fields[] = {
    {"frame", member<&TextElement::frame>},
    {"style", member<&TextElement::style>},
    {"autofit", member<&TextElement::autofit>},
    {"rotation", member<&TextElement::rotation>},
    {"content", table<&TextElement::content, content_fields>},
    {"inline_runs", member_by<&TextElement::inline_runs, write_runs>},
    {"line_levels", write_line_levels},
    {"placed", write_placed},
};

}  // namespace

// Turns stored levels into the names that an edit takes. The search result is read without a test,
// so it relies on level_names listing every level.
std::vector<std::string> names_of(std::span<const LineLevel> levels) {
  std::vector<std::string> names;
  for (const LineLevel level : levels) {
    names.emplace_back(std::ranges::find(level_names, level, &EnumName<LineLevel>::value)->name);
  }
  return names;
}

Value write(Walk& walk, TextStyle& style) { return walk.into(style, style_fields); }

// The only path below autofit is "shrink_to_fit" and then "min_scale", so two fixed steps stand in
// for tables. Autofit must already hold ShrinkToFit, and the scale must lie from 0 to 1.
Value write(Walk& walk, AutoFit& autofit) {
  walk.only_field("shrink_to_fit");
  walk.only_field("min_scale");
  return write_unit_float(walk, held<ShrinkToFit>(walk, autofit).min_scale);
}

Value write(Walk& walk, TextElement& text) { return walk.into(text, text_fields); }

}  // namespace qlm_store::edit
