/*
 * Converts playlists and their items, and writes resolved playlists. An item has two parts: its
 * kind, a oneof read by `kind_from_wire` and written by the `write` overloads, and its transition
 * overrides, which headers, placeholders and groups may not carry. A group holds items, so both
 * directions recurse through the PlaylistItem conversions. Several optional numbers travel as zero
 * when absent, while an arrangement has a flag of its own. Resolved slides, items and playlists go
 * to the wire only.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

namespace {

using WireItem = pb::PlaylistItem;

SongItem read(const WireItem::SongItem& wire) {
  // The number is narrowed before zero is taken as "no limit", so 256 is refused and cannot wrap
  // round to 0 and pass for none.
  SongItem item{.max_lines = unless_default(narrowed<std::uint8_t>(wire.max_lines(), "song.max_lines"))};
  item.song = id_field<SongId>(wire.song(), "song.song");
  // The flag decides, not the number: 0 with the flag set is kept as arrangement 0, and without
  // the flag any number is ignored.
  if (wire.arrangement_set()) item.arrangement = wire.arrangement();
  return item;
}

ScriptureItem read(const WireItem::ScriptureItem& wire) {
  // Zero means that no count was chosen. This is checked ahead of the reference, so it is reported
  // first if both are at fault.
  const auto verses = narrowed<std::uint8_t>(wire.verses_per_slide(), "scripture.verses_per_slide");
  return {required_field(wire.has_reference(), wire.reference(), "scripture.reference"),
          unless_default(verses)};
}

MediaItemRef read(const WireItem::MediaItemRef& wire) {
  const auto layer = enum_field<LayerKind>(wire.layer(), "media.layer");
  // The enum check above accepts any known layer kind; a media item may only go to these two.
  if (layer != LayerKind::Background && layer != LayerKind::Slide) {
    refuse("media.layer", fmt::format("expected Background or Slide, got {}", name_of(layer)));
  }
  // Missing choices get defaults: Hold for the end, Contain for the fit, and no out point when it
  // is 0. The volume goes by presence because 0 is a real volume: a stated 0 stays 0, a missing
  // one becomes 1.
  return {
      .media = id_field<MediaId>(wire.media(), "media.media"),
      .layer = layer,
      .in_point_ns = wire.in_point_ns(),
      .out_point_ns = unless_default(wire.out_point_ns()),
      .end = optional_enum_field<EndAction>(wire.end(), "media.end").value_or(EndAction::Hold),
      .muted = wire.muted(),
      .fit = optional_enum_field<Fit>(wire.fit(), "media.fit").value_or(Fit::Contain),
      .volume = wire.has_volume() ? dim(wire.volume(), "media.volume") : 1,
  };
}

GroupItem read(const WireItem::Group& wire) {
  // Each inner item goes through the PlaylistItem `from_wire`, so groups may nest and inner
  // overrides are checked too. A fault in the third item is reported at index 2 of "group.items".
  return {wire.name(), repeated_field(wire.items(), "group.items"),
          optional_field(wire.has_color(), wire.color(), "group.color")};
}

// Nothing here runs under the arm's name, so each field name spells it out, as in "song.song". A
// new arm must do the same for its faults to be traceable.
PlaylistItem::Kind kind_from_wire(const WireItem& wire) {
  switch (wire.kind_case()) {
    case WireItem::kSong: return read(wire.song());
    case WireItem::kScripture: return read(wire.scripture());
    case WireItem::kShow: return ShowItem{id_field<ShowId>(wire.show().show(), "show.show")};
    case WireItem::kMedia: return read(wire.media());
    case WireItem::kHeader:
      return HeaderItem{wire.header().text(),
                        required_field(wire.header().has_color(), wire.header().color(), "header.color")};
    case WireItem::kPlaceholder: return PlaceholderItem{wire.placeholder().hint()};
    case WireItem::kGroup: return read(wire.group());
    case WireItem::kPassage:
      return PassageItem{id_field<PassageId>(wire.passage().passage(), "passage.passage")};
    case WireItem::KIND_NOT_SET: break;
  }
  refuse_missing("kind");
}

void write(const SongItem& song, WireItem& item) {
  auto& wire = *item.mutable_song();
  wire.set_song(song.song.value);
  // Without an arrangement the number is a filler 0, and the flag on the next line tells it from a
  // real 0.
  wire.set_arrangement(song.arrangement.value_or(0));
  wire.set_arrangement_set(song.arrangement.has_value());
  wire.set_max_lines(song.max_lines.value_or(0));
}

void write(const ScriptureItem& scripture, WireItem& item) {
  *item.mutable_scripture()->mutable_reference() = to_wire(scripture.reference);
  item.mutable_scripture()->set_verses_per_slide(scripture.verses_per_slide.value_or(0));
}

void write(const ShowItem& show, WireItem& item) { item.mutable_show()->set_show(show.show.value); }

void write(const MediaItemRef& media, WireItem& item) {
  auto& wire = *item.mutable_media();
  wire.set_media(media.media.value);
  wire.set_layer(to_wire(media.layer));
  wire.set_in_point_ns(media.in_point_ns);
  // No out point is written as 0, so a stored out point of 0 would read back as none.
  wire.set_out_point_ns(media.out_point_ns.value_or(0));
  wire.set_end(to_wire(media.end));
  wire.set_muted(media.muted);
  wire.set_fit(to_wire(media.fit));
  // Set for every value, because a reader takes a missing volume as 1 and a volume of 0 would come
  // back as full.
  wire.set_volume(media.volume);
}

void write(const HeaderItem& header, WireItem& item) {
  item.mutable_header()->set_text(header.text);
  *item.mutable_header()->mutable_color() = to_wire(header.color);
}

void write(const PlaceholderItem& placeholder, WireItem& item) {
  item.mutable_placeholder()->set_hint(placeholder.hint);
}

void write(const GroupItem& group, WireItem& item) {
  auto& wire = *item.mutable_group();
  wire.set_name(group.name);
  // Calls `to_wire` for each inner item, which comes back to these overloads, so nested groups are
  // written to their full depth.
  add_all(wire.mutable_items(), group.items);
  if (group.color) *wire.mutable_color() = to_wire(*group.color);
}

void write(const PassageItem& passage, WireItem& item) {
  item.mutable_passage()->set_passage(passage.passage.value);
}

// The caller passes the target message because all three moments share this type and only the
// caller knows which one it is filling.
void write(const ResolvedMoment& moment, pb::ResolvedItem::ResolvedMoment& wire) {
  *wire.mutable_transition() = to_wire(moment.transition);
  wire.set_level(to_wire(moment.level));
}

}  // namespace

ItemTransitions from_wire(const WireItem::ItemTransitions& wire) {
  // An absent moment stays absent and does not become a default transition, so "no override"
  // survives the trip.
  return {
      .words = optional_field(wire.has_words(), wire.words(), "words"),
      .background = optional_field(wire.has_background(), wire.background(), "background"),
      .next_item = optional_field(wire.has_next_item(), wire.next_item(), "next_item"),
  };
}

WireItem::ItemTransitions to_wire(const ItemTransitions& value) {
  WireItem::ItemTransitions wire;
  if (value.words) *wire.mutable_words() = to_wire(*value.words);
  if (value.background) *wire.mutable_background() = to_wire(*value.background);
  if (value.next_item) *wire.mutable_next_item() = to_wire(*value.next_item);
  return wire;
}

PlaylistItem from_wire(const WireItem& wire) {
  // If the field is unset this reads the default message, which yields no overrides, so no
  // presence test is needed. It runs before the kind is read, so a fault in a transition is
  // reported first.
  const ItemTransitions transitions = message_field(wire.transitions(), "transitions");
  // The test is for content, not presence: a group with an empty transitions message is accepted.
  if (!transitions.is_empty() && (wire.has_header() || wire.has_placeholder() || wire.has_group())) {
    refuse("transitions", "a header, placeholder or group is never cued and takes no transition override");
  }
  return {kind_from_wire(wire), transitions};
}

WireItem to_wire(const PlaylistItem& value) {
  WireItem wire;
  std::visit([&](const auto& kind) { write(kind, wire); }, value.kind);
  // Overrides held by an item that cannot be cued are dropped here, since writing cannot refuse
  // them and reading would.
  if (value.is_cueable() && !value.transitions.is_empty())
    *wire.mutable_transitions() = to_wire(value.transitions);
  return wire;
}

Playlist from_wire(const pb::Playlist& wire) {
  // A theme or service date left at its default value means none, and `to_wire` writes none the
  // same way. The id goes through a check of its own.
  return {
      .id = id_field<PlaylistId>(wire.id(), "id"),
      .name = wire.name(),
      .theme = unless_default(ThemeId{wire.theme()}),
      .service_date = unless_default(wire.service_date()),
      .items = repeated_field(wire.items(), "items"),
  };
}

pb::Playlist to_wire(const Playlist& value) {
  pb::Playlist wire;
  wire.set_id(value.id.value);
  wire.set_name(value.name);
  wire.set_theme(value.theme.value_or(ThemeId{}).value);
  wire.set_service_date(value.service_date.value_or(0));
  add_all(wire.mutable_items(), value.items);
  return wire;
}

pb::ResolvedSlide to_wire(const ResolvedSlide& value) {
  pb::ResolvedSlide wire;
  wire.set_slide(value.slide.value);
  if (value.label) *wire.mutable_label() = to_wire(*value.label);
  wire.set_first_line(std::string(value.first_line()));
  wire.set_second_line(std::string(value.second_line()));
  wire.set_verses(value.verses);
  return wire;
}

pb::ResolvedItem to_wire(const ResolvedItem& item, std::optional<std::uint32_t> advance_item_index) {
  pb::ResolvedItem wire;
  wire.set_kind(to_wire(item.kind));
  wire.set_title(item.title);
  add_all(wire.mutable_slides(), item.slides);
  wire.mutable_group_path()->Add(item.group_path.begin(), item.group_path.end());
  *wire.mutable_source() = to_wire(item.source);
  // The three moments are written together or not at all.
  if (item.moments) {
    write(item.moments->words, *wire.mutable_moments()->mutable_words());
    write(item.moments->background, *wire.mutable_moments()->mutable_background());
    write(item.moments->next_item, *wire.mutable_moments()->mutable_next_item());
  }
  for (const ThemeId theme : item.theme_ids) wire.add_theme_ids(theme.value);
  // Left unset when there is no item to advance to, because 0 would point to the first item.
  if (advance_item_index) wire.set_advance_item_index(*advance_item_index);
  return wire;
}

pb::ResolvedPlaylist to_wire(const ResolvedPlaylist& value) {
  pb::ResolvedPlaylist wire;
  wire.set_playlist(value.playlist.value);
  // Items are written one for one and in order, so a position in the domain's list is the same
  // position in the wire's list.
  for (std::uint32_t index = 0; index < value.items.size(); ++index) {
    *wire.add_items() = to_wire(value.items[index], value.advance_item_after(index));
  }
  return wire;
}

}  // namespace qlm_proto
