// The addressable fields of themes.
#include "core/qlm-store/edit/walk/checks.h"

namespace qlm_store::edit {
namespace {

Value write_kind(Walk& walk, ThemeKind& kind) {
  static constexpr EnumName<ThemeKind> names[] = {{"presentation", ThemeKind::Presentation},
                                                  {"stage", ThemeKind::Stage}};
  return write_named(walk, kind, "theme kind", names);
}

// The next segment is the name of a role, which serves as the key of the map. A path that ends
// there sets, replaces or removes the role's whole style; a longer one edits a style that must
// already be in the map.
Value write_roles(Walk& walk, std::map<TextRole, RoleStyle>& roles) {
  const auto role = text_role_from_name(walk.field());
  if (!role) walk.no_such_field();
  const auto found = roles.find(*role);
  if (!walk.at_end()) {
    if (found == roles.end()) walk.no_such_field();
    return write(walk, found->second);
  }

  // The entry is copied into an optional so that write_whole can treat a missing role as an empty
  // one. The map changes only after the check has passed, and clearing a role that has no style
  // erases nothing.
  auto style = found == roles.end() ? std::nullopt : std::optional(found->second);
  Value previous = write_whole(walk, style, check_role_style);
  if (style) {
    roles.insert_or_assign(*role, std::move(*style));
  } else {
    roles.erase(*role);
  }
  return previous;
}

// The whole canvas can be set or cleared, while a single side can be changed only on a canvas that
// is there.
Value write_canvas(Walk& walk, std::optional<CanvasAspect>& canvas) {
  return walk.at_end() ? write_whole(walk, canvas, check_canvas) : write(walk, walk.present(canvas));
}

constexpr Field<SolidContent> solid_fields[] = {{"color", member<&SolidContent::color>}};
constexpr Field<MediaContent> theme_media_fields[] = {{"playback", member<&MediaContent::playback>}};

// A longer path must name the kind of background that the theme holds. Going from a solid colour
// to media therefore takes a whole write, as does changing anything in the media but its playback.
Value write_background(Walk& walk, std::optional<LayerContent>& background) {
  static constexpr Field<LayerContent> fields[] = {
      {"solid", arm<SolidContent, solid_fields>},
      {"media", arm<MediaContent, theme_media_fields>},
  };
  return walk.at_end() ? write_whole(walk, background, check_background)
                       : walk.into(walk.present(background), fields);
}

// The two lower bounds differ: a split needs at least 1 line, while 0 is an accepted value for
// verses_per_slide.
Value write_split(Walk& walk, std::optional<SlideSplit>& split) {
  static constexpr Field<SlideSplit> fields[] = {
      {"max_lines", bounded_member<&SlideSplit::max_lines, 1, 255>},
      {"verses_per_slide", bounded_member<&SlideSplit::verses_per_slide, 0, 255>},
  };
  return walk.at_end() ? write_whole(walk, split, check_split) : walk.into(walk.present(split), fields);
}

// "background_dim" is an optional number that is written whole, so it takes an optional value and
// an empty one clears it. The three transitions share one writer, and the two element lists use
// the same element table as slides.
constexpr Field<Theme> theme_fields[] = {
    {"name", member<&Theme::name>},
    {"kind", member_by<&Theme::kind, write_kind>},
    {"roles", member_by<&Theme::roles, write_roles>},
    {"canvas", member_by<&Theme::canvas, write_canvas>},
    {"background", member_by<&Theme::background, write_background>},
    {"background_dim",
     [](Walk& walk, Theme& theme) { return write_whole(walk, theme.background_dim, check_dim); }},
    {"slide_split", member_by<&Theme::slide_split, write_split>},
    {"transition", member<&Theme::transition>},
    {"background_transition", member<&Theme::background_transition>},
    {"next_item_transition", member<&Theme::next_item_transition>},
    {"stage_elements", member<&Theme::stage_elements>},
    {"stage_idle_elements", member<&Theme::stage_idle_elements>},
};

}  // namespace

Value write(Walk& walk, Theme& theme) { return walk.into(theme, theme_fields); }

// write_roles comes here for paths that go below a role's name.
Value write(Walk& walk, RoleStyle& role) {
  static constexpr Field<RoleStyle> fields[] = {
      {"frame", member<&RoleStyle::frame>},
      {"style", member<&RoleStyle::style>},
      {"autofit", member<&RoleStyle::autofit>},
  };
  return walk.into(role, fields);
}

// Both sides start at 1, so neither side of the ratio can be written as zero.
Value write(Walk& walk, CanvasAspect& canvas) {
  static constexpr Field<CanvasAspect> fields[] = {
      {"w", bounded_member<&CanvasAspect::w, 1, 65535>},
      {"h", bounded_member<&CanvasAspect::h, 1, 65535>},
  };
  return walk.into(canvas, fields);
}

}  // namespace qlm_store::edit
