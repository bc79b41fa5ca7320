/*
 * Converts songs and their sections, arrangements, labels and slide overrides between protobuf
 * messages and domain structs. A song is read in two stages: its fields are converted first, then
 * the whole song is normalised, arrangements given as positions are turned into section ids, and
 * unknown steps are dropped. Writing stores an arrangement both as ids and as positions. A
 * separate search looks at the raw message for the first arrangement step that points at no
 * section.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

namespace {

// The number must fit in 8 bits, so 256 is refused; the field name passed in tells the kinds apart
// in the refusal.
SectionLabel numbered(SectionKind kind, std::uint32_t number, std::string_view field) {
  return {kind, narrowed<std::uint8_t>(number, field)};
}

std::vector<SlideOverride> overrides_from_wire(const pb::Song& wire) {
  std::vector<SlideOverride> overrides;
  for (const pb::SlideOverride& pinned : wire.overrides()) {
    // The count read so far is the index of the current override, so a third one without a slide
    // is refused as overrides[2].slide.
    const std::string field = fmt::format("overrides[{}].slide", overrides.size());
    overrides.push_back({pinned.section_index(), pinned.chunk_index(),
                         required_field(pinned.has_slide(), pinned.slide(), field)});
  }
  return overrides;
}

CreditPlacement credit_placement_from_wire(int number) {
  const auto placement = enum_from_wire<CreditPlacement>(number);
  // Unspecified is allowed and becomes FirstSlide below; another number that matches no placement
  // is refused rather than replaced.
  if (!placement && number != pb::CREDIT_PLACEMENT_UNSPECIFIED) {
    refuse("credit_placement", fmt::format("{} names no CreditPlacement", number));
  }
  return placement.value_or(CreditPlacement::FirstSlide);
}

// Documents from before section ids give an arrangement as positions.
void adopt_positions(Song& song, const pb::Song& wire) {
  for (std::size_t i = 0; i < song.arrangements.size(); ++i) {
    auto& ids = song.arrangements[i].section_ids;
    // Ids win over positions: an arrangement that has them is left alone. The two lists are
    // matched by index, so song.arrangements must still be in wire order.
    if (!ids.empty()) continue;
    for (const std::uint32_t position : wire.arrangements(static_cast<int>(i)).sequence()) {
      // With three sections, positions 0, 2 and 5 become the ids of the first and third; 5 is
      // skipped.
      if (position < song.sections.size()) ids.push_back(song.sections[position].id);
    }
  }
}

void write_arrangement(const Song& song, const Arrangement& arrangement, pb::Arrangement& wire) {
  wire.set_name(arrangement.name);
  for (const std::uint32_t id : arrangement.section_ids) {
    wire.add_section_ids(id);
    const auto position = song.position_of(id);
    // An id of 0, or one with no section, goes out in section_ids alone, so sequence can be
    // shorter than section_ids.
    if (id != 0 && position) wire.add_sequence(static_cast<std::uint32_t>(*position));
  }
}

}  // namespace

SectionLabel from_wire(const pb::SectionLabel& wire) {
  using enum SectionKind;
  switch (wire.kind_case()) {
    case pb::SectionLabel::kVerse: return numbered(Verse, wire.verse().number(), "verse.number");
    case pb::SectionLabel::kChorus: return numbered(Chorus, wire.chorus().number(), "chorus.number");
    case pb::SectionLabel::kBridge: return numbered(Bridge, wire.bridge().number(), "bridge.number");
    case pb::SectionLabel::kPreChorus:
      return numbered(PreChorus, wire.pre_chorus().number(), "pre_chorus.number");
    case pb::SectionLabel::kTag: return {Tag};
    case pb::SectionLabel::kIntro: return {Intro};
    case pb::SectionLabel::kOutro: return {Outro};
    case pb::SectionLabel::kCustom:
      if (wire.custom().name().empty()) refuse("custom.name", "expected a label, got the empty string");
      return {.kind = Custom, .name = wire.custom().name()};
    case pb::SectionLabel::KIND_NOT_SET: break;
  }
  // Reached when no kind is set, which is also how protobuf reports a kind this build does not
  // know.
  refuse_missing("kind");
}

pb::SectionLabel to_wire(const SectionLabel& value) {
  pb::SectionLabel wire;
  switch (value.kind) {
    case SectionKind::Verse: wire.mutable_verse()->set_number(value.number); break;
    case SectionKind::Chorus: wire.mutable_chorus()->set_number(value.number); break;
    case SectionKind::Bridge: wire.mutable_bridge()->set_number(value.number); break;
    case SectionKind::PreChorus: wire.mutable_pre_chorus()->set_number(value.number); break;
    // Tag, Intro and Outro have no number to store; calling the mutable accessor is enough to
    // select the kind in the oneof.
    case SectionKind::Tag: wire.mutable_tag(); break;
    case SectionKind::Intro: wire.mutable_intro(); break;
    case SectionKind::Outro: wire.mutable_outro(); break;
    case SectionKind::Custom: wire.mutable_custom()->set_name(value.name); break;
  }
  return wire;
}

LyricSection from_wire(const pb::LyricSection& wire) {
  return {required_field(wire.has_label(), wire.label(), "label"), to_vector(wire.lines()), wire.id()};
}

pb::LyricSection to_wire(const LyricSection& value) {
  pb::LyricSection wire;
  *wire.mutable_label() = to_wire(value.label);
  wire.mutable_lines()->Add(value.lines.begin(), value.lines.end());
  wire.set_id(value.id);
  return wire;
}

Arrangement from_wire(const pb::Arrangement& wire) { return {wire.name(), to_vector(wire.section_ids())}; }

Song from_wire(const pb::Song& wire) {
  Song song{
      .id = id_field<SongId>(wire.id(), "id"),
      .title = wire.title(),
      .authors = to_vector(wire.authors()),
      .copyright = unless_default(wire.copyright()),
      .ccli = unless_default(wire.ccli()),
      .key = unless_default(wire.key()),
      .tags = to_vector(wire.tags()),
      .sections = repeated_field(wire.sections(), "sections"),
      .arrangements = repeated_field(wire.arrangements(), "arrangements"),
      .default_arrangement = wire.default_arrangement(),
      .theme = ThemeId{wire.theme()},
      .overrides = overrides_from_wire(wire),
      .tempo_bpm = unless_default(wire.tempo_bpm()),
      .time_signature = unless_default(wire.time_signature()),
      .credit_placement = credit_placement_from_wire(wire.credit_placement()),
      .section_id_mark = wire.section_id_mark(),
  };
  for (const pb::SlideNote& note : wire.slide_notes()) {
    song.slide_notes.push_back({note.section_id(), note.chunk(), note.text()});
  }
  // The order matters: adopt_positions copies section ids as normalize() leaves them, and
  // drop_unknown_steps() comes last so that it also covers the steps just adopted.
  song.normalize();
  adopt_positions(song, wire);
  song.drop_unknown_steps();
  return song;
}

pb::Song to_wire(const Song& value) {
  pb::Song wire;
  wire.set_id(value.id.value);
  wire.set_title(value.title);
  wire.mutable_authors()->Add(value.authors.begin(), value.authors.end());
  wire.set_copyright(value.copyright.value_or(""));
  wire.set_ccli(value.ccli.value_or(""));
  wire.set_key(value.key.value_or(""));
  wire.mutable_tags()->Add(value.tags.begin(), value.tags.end());
  add_all(wire.mutable_sections(), value.sections);
  // Looking up positions takes the whole song, so arrangements can't go through add_all like the
  // sections.
  for (const Arrangement& arrangement : value.arrangements) {
    write_arrangement(value, arrangement, *wire.add_arrangements());
  }
  wire.set_default_arrangement(value.default_arrangement);
  wire.set_theme(value.theme.value);
  for (const SlideOverride& pinned : value.overrides) {
    auto& added = *wire.add_overrides();
    added.set_section_index(pinned.section_index);
    added.set_chunk_index(pinned.chunk_index);
    *added.mutable_slide() = to_wire(pinned.slide);
  }
  wire.set_tempo_bpm(value.tempo_bpm.value_or(0));
  wire.set_time_signature(value.time_signature.value_or(""));
  wire.set_credit_placement(to_wire(value.credit_placement));
  wire.set_section_id_mark(value.section_id_mark);
  for (const SlideNote& note : value.slide_notes) {
    auto& added = *wire.add_slide_notes();
    added.set_section_id(note.section_id);
    added.set_chunk(note.chunk);
    added.set_text(note.text);
  }
  return wire;
}

// Reports the arrangement's index, the step's index and the id, with indexes counted from 0. Given
// a single section of id 7 and a sound first arrangement, a second arrangement of ids 7 and 9
// gives 1, 1 and 9. For a bad position the id is reported as 0.
std::optional<UnknownStep> first_unknown_step(const pb::Song& song) {
  const auto is_section = [&](std::uint32_t id) {
    // An unset id reads as 0, so 0 matches no section, even one whose own id is unset.
    return id != 0 &&
           std::ranges::any_of(song.sections(), [id](const auto& section) { return section.id() == id; });
  };
  const auto is_position = [&](std::uint32_t position) {
    // sections_size() is a signed int; cmp_less compares it with the unsigned position by value.
    return std::cmp_less(position, song.sections_size());
  };

  for (std::size_t index = 0; const pb::Arrangement& arrangement : song.arrangements()) {
    // As in adopt_positions, positions count only when there are no ids.
    const bool by_id = !arrangement.section_ids().empty();
    const auto& steps = by_id ? arrangement.section_ids() : arrangement.sequence();
    for (std::size_t step = 0; const std::uint32_t entry : steps) {
      if (!(by_id ? is_section(entry) : is_position(entry)))
        return UnknownStep{index, step, by_id ? entry : 0};
      ++step;
    }
    ++index;
  }
  return std::nullopt;
}

}  // namespace qlm_proto
