/*
 * Builds themes, songs, shows and playlists as wire messages from a pack that passes its check.
 * Each stage records the ids it gets under the pack's own keys, and later stages turn keys into
 * ids, so the order matters: media before themes, themes before songs and shows, and playlists
 * last. The first failure ends the build with an error and returns none of the documents.
 */
#include "core/qlm-import/demo/build.h"

#include <fmt/format.h>

#include <limits>
#include <map>

#include "core/qlm-base/format.h"
#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-proto/wire.h"

namespace qlm_import::demo {
namespace {

using qlm_base::quote;

PackError failure(std::string message) { return {.form = PackError::Form::Build, .detail = std::move(message)}; }

void set(pb::Rgba& wire, const qlm_domain::Rgba& colour) {
  wire.set_r(colour.r);
  wire.set_g(colour.g);
  wire.set_b(colour.b);
  wire.set_a(colour.a);
}

void set(pb::Rect& wire, const Frame& frame) {
  wire.set_x(frame[0]);
  wire.set_y(frame[1]);
  wire.set_w(frame[2]);
  wire.set_h(frame[3]);
}

// A kind other than "dissolve" becomes a fade through black. Milliseconds turn into nanoseconds,
// 500 into 500,000,000, and the division beforehand catches a product that would wrap: from
// 18,446,744,073,710 ms on, the duration stays at the largest 64-bit value.
pb::Transition transition_of(const PackTransition& pack) {
  pb::Transition wire;
  wire.set_kind(pack.kind == "dissolve" ? pb::Transition::TRANSITION_KIND_DISSOLVE
                                        : pb::Transition::TRANSITION_KIND_THROUGH_BLACK);
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  wire.set_duration_ns(pack.ms > most / 1'000'000 ? most : pack.ms * 1'000'000);
  wire.set_direction(pb::Transition::TRANSITION_DIRECTION_RIGHT);
  return wire;
}

// An unknown word falls back to the centre, as valign_of falls back to the middle.
pb::Align align_of(std::string_view align) {
  return align == "left" ? pb::ALIGN_LEFT : align == "right" ? pb::ALIGN_RIGHT : pb::ALIGN_CENTRE;
}

pb::VAlign valign_of(std::string_view valign) {
  return valign == "top" ? pb::VALIGN_TOP : valign == "bottom" ? pb::VALIGN_BOTTOM : pb::VALIGN_MIDDLE;
}

// Colours are dereferenced untested, so the role must come from a pack whose colours can be read.
pb::RoleStyle role_style_of(const PackRole& role) {
  pb::RoleStyle style;
  set(*style.mutable_frame(), role.frame);
  auto& text = *style.mutable_style();
  text.mutable_font()->set_family(role.family);
  text.mutable_font()->set_weight(role.weight);
  text.mutable_font()->set_style(pb::FontRef::FONT_STYLE_NORMAL);
  text.set_size(role.size);
  set(*text.mutable_color(), *color(role.color));
  text.set_align(align_of(role.align));
  text.set_valign(valign_of(role.valign));
  text.set_line_height(role.line_height);
  text.set_letter_spacing(role.letter_spacing);
  text.set_all_caps(role.all_caps);
  if (role.shadow) {
    auto& shadow = *text.mutable_effects()->mutable_shadow();
    shadow.set_offset_x(role.shadow->x);
    shadow.set_offset_y(role.shadow->y);
    shadow.set_blur_radius(role.shadow->blur);
    set(*shadow.mutable_color(), *color(role.shadow->color));
  }
  // Calling the mutable accessor is what selects the choice, even for a message with no fields to
  // fill. A scale of zero or less means no shrinking.
  if (role.min_scale > 0)
    style.mutable_autofit()->mutable_shrink_to_fit()->set_min_scale(role.min_scale);
  else
    style.mutable_autofit()->mutable_none();
  return style;
}

// A tag carries no number. Kinds other than chorus and tag are written as a verse with their
// number.
pb::SectionLabel label_of(const qlm_domain::SectionLabel& label) {
  pb::SectionLabel wire;
  switch (label.kind) {
    case qlm_domain::SectionKind::Chorus: wire.mutable_chorus()->set_number(label.number); break;
    case qlm_domain::SectionKind::Tag: wire.mutable_tag(); break;
    default: wire.mutable_verse()->set_number(label.number); break;
  }
  return wire;
}

// Ids by pack key. Minted ids are non-zero, which leaves 0 free to mean "no theme", both for an
// absent key and for one that is not found.
struct Maps {
  std::map<std::string, std::uint64_t, std::less<>> media, themes, songs, shows;

  [[nodiscard]] std::uint64_t theme_of(const std::optional<std::string>& key) const {
    if (!key) return 0;
    const auto found = themes.find(*key);
    return found == themes.end() ? 0 : found->second;
  }
};

// Keeps the pack's order and calls itself for the items inside a group. An item is added only
// after its key is found, so an unknown key is left out and does not leave an empty entry. The
// last branch takes the remaining entry type, a scripture passage.
void add_items(google::protobuf::RepeatedPtrField<pb::PlaylistItem>& out, const std::vector<PackItem>& items,
               const Maps& maps) {
  for (const PackItem& item : items) {
    std::visit(
        [&](const auto& entry_of) {
          using T = std::decay_t<decltype(entry_of)>;
          if constexpr (std::is_same_v<T, PackGroup>) {
            auto& group = *out.Add()->mutable_group();
            group.set_name(entry_of.name);
            set(*group.mutable_color(), *color(entry_of.color));
            add_items(*group.mutable_items(), entry_of.items, maps);
          } else if constexpr (std::is_same_v<T, PackSongItem>) {
            if (const auto found = maps.songs.find(entry_of.key); found != maps.songs.end())
              out.Add()->mutable_song()->set_song(found->second);
          } else if constexpr (std::is_same_v<T, PackShowItem>) {
            if (const auto found = maps.shows.find(entry_of.key); found != maps.shows.end())
              out.Add()->mutable_show()->set_show(found->second);
          } else if constexpr (std::is_same_v<T, PackMediaItem>) {
            if (const auto found = maps.media.find(entry_of.file); found != maps.media.end()) {
              auto& media = *out.Add()->mutable_media();
              media.set_media(found->second);
              media.set_layer(entry_of.layer == "background" ? pb::LAYER_KIND_BACKGROUND : pb::LAYER_KIND_SLIDE);
            }
          } else {
            auto& scripture = *out.Add()->mutable_scripture();
            auto& reference = *scripture.mutable_reference();
            reference.set_translation(entry_of.translation);
            reference.set_book(entry_of.book);
            reference.set_chapter(entry_of.chapter);
            reference.set_from_verse(entry_of.from);
            reference.set_to_verse(entry_of.to);
            scripture.set_verses_per_slide(entry_of.verses_per_slide);
          }
        },
        item.entry);
  }
}

}  // namespace

std::expected<Built, PackError> build(const Pack& pack, Mint& mint) {
  // Must come first: the code below dereferences colours, labels and roles without testing them.
  if (auto fault = check(pack)) return std::unexpected(std::move(*fault));
  Maps maps;
  Built built;
  for (const auto& media : pack.media) {
    const auto id = mint.media(media.file);
    if (!id) return std::unexpected(failure(fmt::format("{} was not catalogued", quote(media.file))));
    maps.media[media.file] = *id;
  }

  for (const auto& theme : pack.themes) {
    pb::Theme wire;
    wire.set_id(mint.id());
    maps.themes[theme.key] = wire.id();
    wire.set_name(theme.name);
    wire.set_kind(pb::THEME_KIND_PRESENTATION);
    wire.mutable_canvas()->set_w(16);
    wire.mutable_canvas()->set_h(9);
    auto& background = *wire.mutable_background()->mutable_media();
    // at() throws for a file that is not in the map, so a theme's background has to be among the
    // pack's media.
    background.set_media(maps.media.at(theme.background));
    auto& playback = *background.mutable_playback();
    playback.set_playing(true);
    playback.set_looping(true);
    playback.set_rate(1.0F);
    playback.set_volume(0.0F);
    for (const auto& [name, style] : theme.roles) {
      const auto text_role = role(name);
      // A role name that is not known is skipped, and the rest of the theme is still built.
      if (!text_role) continue;
      (*wire.mutable_roles())[static_cast<std::uint32_t>(qlm_proto::to_wire(*text_role))] = role_style_of(style);
    }
    wire.mutable_slide_split()->set_max_lines(theme.max_lines);
    wire.mutable_slide_split()->set_verses_per_slide(theme.verses_per_slide);
    wire.set_background_dim(theme.background_dim);
    *wire.mutable_transition() = transition_of(theme.transition);
    *wire.mutable_background_transition() = transition_of(theme.background_transition);
    *wire.mutable_next_item_transition() = transition_of(theme.next_item_transition);
    built.themes.push_back(std::move(wire));
  }

  for (const auto& song : pack.songs) {
    pb::Song wire;
    wire.set_id(mint.id());
    maps.songs[song.key] = wire.id();
    wire.set_title(song.title);
    for (const auto& author : song.authors) wire.add_authors(author);
    // Section ids are local to one song and start at 1. If a name occurs twice, both sections are
    // kept, but the arrangement finds the later one.
    std::map<std::string, std::uint32_t, std::less<>> sections;
    std::uint32_t next = 1;
    for (const auto& section : song.sections) {
      auto& lyric = *wire.add_sections();
      *lyric.mutable_label() = label_of(*section_label(section.name));
      for (const auto& line : section.lines) lyric.add_lines(line);
      lyric.set_id(next);
      sections[section.name] = next++;
    }
    auto& arrangement = *wire.add_arrangements();
    arrangement.set_name("Default");
    // Codes may repeat: with V1 as 1 and C as 2, the codes V1 C V1 C give 1, 2, 1, 2. A code
    // without a section is dropped.
    for (const auto& code : song.arrangement)
      if (const auto found = sections.find(code); found != sections.end()) arrangement.add_section_ids(found->second);
    wire.set_default_arrangement(0);
    wire.add_tags("Sample");
    wire.set_theme(maps.theme_of(song.theme));
    // One past the last id used: three sections take 1 to 3 and leave the mark at 4.
    wire.set_section_id_mark(next);
    built.songs.push_back(std::move(wire));
  }

  for (const auto& show : pack.shows) {
    pb::Show wire;
    wire.set_id(mint.id());
    maps.shows[show.key] = wire.id();
    wire.set_title(show.title);
    wire.mutable_canvas()->set_w(16);
    wire.mutable_canvas()->set_h(9);
    wire.set_theme(maps.theme_of(show.theme));
    for (const auto& slide : show.slides) {
      pb::Slide made;
      for (const auto& element : slide.elements) {
        const qlm_domain::TextRole text_role = *role(element.role);
        pb::TextElement box;
        // The box starts with its own copy of the role's default frame, style and autofit, taken
        // from the presentation defaults and not from the show's theme. A frame in the pack then
        // replaces the default one.
        const auto defaults = qlm_proto::to_wire(
            qlm_domain::Theme::default_role_style(qlm_domain::ThemeKind::Presentation, text_role));
        *box.mutable_frame() = defaults.frame();
        *box.mutable_style() = defaults.style();
        *box.mutable_autofit() = defaults.autofit();
        if (element.frame) set(*box.mutable_frame(), *element.frame);
        // An element without a countdown must have text, which is dereferenced below. Timer ids
        // are also collected in the result, so the caller learns which ones this build created.
        if (element.countdown_ms) {
          const auto timer = mint.countdown(*element.countdown_ms);
          if (!timer) return std::unexpected(failure(timer.error()));
          built.timers.push_back(*timer);
          box.mutable_content()->mutable_dynamic()->mutable_countdown()->set_timer(*timer);
        } else {
          box.mutable_content()->set_static_text(*element.text);
        }
        // An element with its own frame or size is stored as placed, with its role and just the
        // overrides the pack gives. One with neither names its role alone. The frame is written to
        // the box as well, the size only here.
        if (element.frame || element.size) {
          auto& placed = *box.mutable_placed();
          placed.set_role(qlm_proto::to_wire(text_role));
          if (element.frame) set(*placed.mutable_frame(), *element.frame);
          if (element.size) placed.set_size(*element.size);
        } else {
          box.set_role(qlm_proto::to_wire(text_role));
        }
        *made.add_elements()->mutable_text() = std::move(box);
      }
      made.set_id(mint.id());
      made.mutable_label()->set_text(slide.label);
      set(*made.mutable_label()->mutable_color(), *color(slide.color));
      made.set_notes(slide.notes);
      // The indexes are copied as they are. They still fit because each pack element adds exactly
      // one element, in the same order.
      for (const std::uint32_t build : slide.builds) made.add_builds()->set_element_index(build);
      *wire.add_slides() = std::move(made);
    }
    built.shows.push_back(std::move(wire));
  }

  for (const auto& playlist : pack.playlists) {
    pb::Playlist wire;
    wire.set_id(mint.id());
    wire.set_name(playlist.name);
    wire.set_theme(maps.theme_of(playlist.theme));
    add_items(*wire.mutable_items(), playlist.items, maps);
    // The advance time travels beside the playlist, and stays empty if the pack gives none.
    built.playlists.emplace_back(std::move(wire), playlist.auto_advance_ms);
  }
  return built;
}

}  // namespace qlm_import::demo
