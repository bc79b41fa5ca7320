// The addressable fields of songs, shows, playlists and passages.
#include "core/qlm-base/overloaded.h"
#include "core/qlm-store/edit/walk/walk.h"

namespace qlm_store::edit {
namespace {

// Songs.

template <SectionKind Kind>
Value write_number_of(Walk& walk, SectionLabel& label) {
  // The path names the kind that the label already has, so this edit renumbers a label but cannot
  // turn a verse into a chorus. A mismatch is answered as a missing field, before the rest of the
  // path is read.
  if (label.kind != Kind) walk.no_such_field();
  walk.only_field("number");
  return write_number(walk, label.number, 0, 255);
}

// Works as write_number_of does, but for the one kind that carries text. An empty name is refused,
// so a custom label edited here keeps something to show.
Value write_custom_name(Walk& walk, SectionLabel& label) {
  if (label.kind != SectionKind::Custom) walk.no_such_field();
  walk.only_field("name");
  return write_nonempty_text(walk, label.name, "a label");
}

// One row per label kind. At most one row can succeed for a given label, because each writer
// compares the kind first.
constexpr Field<SectionLabel> label_fields[] = {
    {"verse", write_number_of<SectionKind::Verse>},
    {"chorus", write_number_of<SectionKind::Chorus>},
    {"bridge", write_number_of<SectionKind::Bridge>},
    {"pre_chorus", write_number_of<SectionKind::PreChorus>},
    {"custom", write_custom_name},
};

constexpr Field<LyricSection> section_fields[] = {
    {"lines", member<&LyricSection::lines>},
    {"label", table<&LyricSection::label, label_fields>},
};

// Takes the whole song, not just its arrangements, because a step is valid only if its id belongs
// to one of the song's sections. The path is an arrangement's position, then "name", or
// "section_ids" and the position of a step.
Value write_arrangements(Walk& walk, Song& song) {
  Arrangement& arrangement = song.arrangements[walk.entry(song.arrangements.size())];
  const std::string_view field = walk.field();
  if (field == "name") return write(walk, arrangement.name);
  if (field != "section_ids") walk.no_such_field();

  std::uint32_t& step = arrangement.section_ids[walk.entry(arrangement.section_ids.size())];
  const std::uint32_t id = walk.take<std::uint32_t>();
  // The id is looked up before the step is touched, so a refused id leaves the arrangement as it
  // was. The value can be taken a second time by write below, since taking it does not consume it.
  if (!song.position_of(id)) walk.refuse("the id of a section of this song", std::to_string(id));
  return write(walk, step);
}

// Only a show's slides have a style of their own.
Value write_pinned_slide(Walk& walk, Slide& slide) {
  // Peeking leaves the segment in place, so any other name is still there for the slide's own
  // table to look up.
  if (walk.peek_field() == "style") walk.no_such_field();
  return write(walk, slide);
}

constexpr Field<SlideOverride> override_fields[] = {
    {"section", member<&SlideOverride::section_index>},
    {"chunk", member<&SlideOverride::chunk_index>},
    {"slide", member_by<&SlideOverride::slide, write_pinned_slide>},
};

Value write_credit_placement(Walk& walk, CreditPlacement& placement) {
  using enum CreditPlacement;
  // write_named also searches this table for the name of the value it replaces, without testing
  // for a miss. Every enumerator that a song can hold therefore needs a row.
  static constexpr EnumName<CreditPlacement> names[] = {
      {"first_slide", FirstSlide}, {"last_slide", LastSlide}, {"none", None}};
  return write_named(walk, placement, "credit placement", names);
}

// The path carries a section id and a chunk number. They are read with index and not entry,
// because an id is not a position in a list and has no count to be held against. Both must be
// taken before the text, as take refuses a path that has segments left. A slide that had no note
// answers the empty text.
Value write_slide_note(Walk& walk, Song& song) {
  const std::uint32_t section_id = walk.index();
  const std::uint32_t chunk = walk.index();
  return song.set_slide_note(section_id, chunk, walk.take<std::string>()).value_or("");
}

// Most rows reach a single member. "arrangements" and "slide_notes" are given the song itself,
// because their writers need more of it than one member.
constexpr Field<Song> song_fields[] = {
    {"title", member<&Song::title>},
    {"authors", member<&Song::authors>},
    {"tags", member<&Song::tags>},
    {"copyright", member<&Song::copyright>},
    {"ccli", member<&Song::ccli>},
    {"key", member<&Song::key>},
    {"time_signature", member<&Song::time_signature>},
    {"tempo_bpm", member<&Song::tempo_bpm>},
    {"default_arrangement", member<&Song::default_arrangement>},
    {"credit_placement", member_by<&Song::credit_placement, write_credit_placement>},
    {"sections", table_list<&Song::sections, section_fields>},
    {"arrangements", write_arrangements},
    {"overrides", table_list<&Song::overrides, override_fields>},
    {"slide_notes", write_slide_note},
};

// Shows.

constexpr Field<Show> show_fields[] = {
    {"title", member<&Show::title>},
    {"style", member<&Show::style>},
    {"canvas", member<&Show::canvas>},
    {"slides", member<&Show::slides>},
};

// Playlists and passages.

Value write_translation(Walk& walk, std::string& code) {
  return write_nonempty_text(walk, code, "a translation code");
}

// Each end of the verse range is bounded by the other, so the range cannot be turned round. This
// makes the order of two edits matter: to move 3 to 7 up to 10 to 12, write to_verse 12 first and
// then from_verse 10, since 10 is refused while to_verse is still 7. Moving down needs from_verse
// first.
constexpr Field<ScriptureRef> reference_fields[] = {
    {"book", bounded_member<&ScriptureRef::book, 1, max_book>},
    {"chapter", bounded_member<&ScriptureRef::chapter, 1, 65535>},
    {"from_verse",
     [](Walk& walk, ScriptureRef& verses) {
       return write_number(walk, verses.from_verse, 1, verses.to_verse);
     }},
    {"to_verse",
     [](Walk& walk, ScriptureRef& verses) {
       return write_number(walk, verses.to_verse, verses.from_verse, chapter_end);
     }},
    {"translation", member_by<&ScriptureRef::translation, write_translation>},
};

constexpr Field<SongItem> song_item_fields[] = {{"max_lines", member<&SongItem::max_lines>}};

constexpr Field<ScriptureItem> scripture_fields[] = {
    {"verses_per_slide", member<&ScriptureItem::verses_per_slide>},
    {"reference", table<&ScriptureItem::reference, reference_fields>},
};

Value write_end(Walk& walk, EndAction& end) {
  using enum EndAction;
  static constexpr EnumName<EndAction> names[] = {
      {"hold", Hold}, {"loop", Loop}, {"next", Next}, {"clear", Clear}};
  return write_named(walk, end, "end action", names);
}

Value write_layer(Walk& walk, LayerKind& layer) {
  static constexpr EnumName<LayerKind> names[] = {{"background", LayerKind::Background},
                                                  {"slide", LayerKind::Slide}};
  return write_named(walk, layer, "layer kind", names);
}

// The volume has a writer of its own because the plain float write would accept any finite number,
// not just 0 to 1.
constexpr Field<MediaItemRef> media_fields[] = {
    {"end", member_by<&MediaItemRef::end, write_end>},
    {"fit", member<&MediaItemRef::fit>},
    {"layer", member_by<&MediaItemRef::layer, write_layer>},
    {"muted", member<&MediaItemRef::muted>},
    {"volume", member_by<&MediaItemRef::volume, write_unit_float>},
    {"in_point_ns", member<&MediaItemRef::in_point_ns>},
    {"out_point_ns", member<&MediaItemRef::out_point_ns>},
};

constexpr Field<HeaderItem> header_fields[] = {{"text", member<&HeaderItem::text>},
                                               {"color", member<&HeaderItem::color>}};

constexpr Field<PlaceholderItem> placeholder_fields[] = {{"hint", member<&PlaceholderItem::hint>}};

// All zeros stands for no colour.
Value write_group_color(Walk& walk, std::optional<Rgba>& color) {
  const Rgba& given = take_color(walk);
  // Only an exact match with Rgba{} clears. An absent colour is answered as that same value, so
  // writing the answer back clears the colour again.
  return std::exchange(color, given == Rgba{} ? std::nullopt : std::optional(given)).value_or(Rgba{});
}

constexpr Field<GroupItem> group_fields[] = {
    {"name", member<&GroupItem::name>},
    {"color", member_by<&GroupItem::color, write_group_color>},
    {"items", member<&GroupItem::items>},
};

// The segment must name the kind that the item already holds; a "header" path into a song item is
// refused as a missing field. The items of a group go through the list overload of write, as a
// playlist's do, so a path can lead through groups inside groups.
constexpr Field<PlaylistItem::Kind> item_fields[] = {
    {"song", arm<SongItem, song_item_fields>},  {"scripture", arm<ScriptureItem, scripture_fields>},
    {"media", arm<MediaItemRef, media_fields>}, {"header", arm<HeaderItem, header_fields>},
    {"group", arm<GroupItem, group_fields>},    {"placeholder", arm<PlaceholderItem, placeholder_fields>},
};

constexpr Field<Playlist> playlist_fields[] = {
    {"name", member<&Playlist::name>},
    {"service_date", member<&Playlist::service_date>},
    {"items", member<&Playlist::items>},
};

constexpr Field<LibraryPassage> passage_fields[] = {
    {"translation", member_by<&LibraryPassage::translation, write_translation>}};

}  // namespace

// Stepping into the kind takes no segment, so a path goes straight from an item's position to a
// name such as "song".
Value write(Walk& walk, PlaylistItem& item) { return walk.into(item.kind, item_fields); }

// The start of a walk. The path does not say what kind of document it is for: its first segment is
// looked up in the table of whatever the variant holds. For a show, slides, 2, notes takes
// "slides" here, checks 2 against the list, finds "notes" in the slide's table and stores the
// value there.
Value write(Walk& walk, Document& document) {
  return qlm_base::match(
      document, [&](Song& song) { return walk.into(song, song_fields); },
      [&](Show& show) { return walk.into(show, show_fields); },
      [&](Playlist& playlist) { return walk.into(playlist, playlist_fields); },
      [&](Theme& theme) { return write(walk, theme); },
      [&](LibraryPassage& passage) { return walk.into(passage, passage_fields); });
}

}  // namespace qlm_store::edit
