/*
 * Checks the conversions on messages written out by hand in protobuf text format: complete
 * documents must come back field for field, faulty ones must be refused with the exact path and
 * wording, and incomplete ones must be filled in as expected. The helpers parse the text, convert
 * it with from_wire and either compare the way back through to_wire or catch the refusal. The last
 * tests cover the comparison of messages itself, which has to look past map order and unknown
 * fields.
 */
#include "core/qlm-proto/wire.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "core/qlm-proto/canonical.h"

namespace qlm_proto {
namespace {

// A parse failure is recorded and the test goes on with whatever was read, so when a later check
// fails as well, look first for the message that quotes the text.
template <typename Message>
Message parse(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// Turns the outcome into a string so that cases can sit in a table. Only ConversionError is
// caught; another exception leaves the function and fails the test.
template <typename Message>
std::string refusal(const std::string& text) {
  try {
    from_wire(parse<Message>(text));
  } catch (const ConversionError& error) {
    return error.what();
  }
  // Matches none of the expected messages, so a conversion that wrongly succeeds shows up as an
  // ordinary mismatch.
  return "accepted";
}

// A message in the form that the engine writes survives the way there and back, field for field.
template <typename Message>
void expect_round_trip(const std::string& text) {
  // The text must already be what to_wire would write, with ids assigned and defaults spelled out
  // where it writes them. A shorter message could be valid and still fail here.
  const auto wire = parse<Message>(text);
  const auto value = from_wire(wire);
  // Compared as text, so a failure shows which field differs. The second check then asks the same
  // of the domain value, through its own ==.
  EXPECT_EQ(to_wire(value).DebugString(), wire.DebugString());
  EXPECT_TRUE(from_wire(to_wire(value)) == value);
}

// Reaches outside the 0 to 1 range on purpose, with x at -0.5 and a width of 3: such a frame is
// accepted and must not be clamped.
const std::string frame = "frame { x: -0.5 y: 0.2 w: 3 h: 0.4 }";
// Begins with its brace, so it has to be spliced in straight after the name of a transition field.
const std::string wipe =
    "{ kind: TRANSITION_KIND_WIPE duration_ns: 5 direction: TRANSITION_DIRECTION_UP softness: 0.25 }";
// Uses frame, which must stay defined above it: constants in one source file are initialised in
// order. It has no outer braces, so it fits into text elements, theme roles and stage idle
// elements alike.
const std::string look = frame + R"(
  style { font { family: "Inter" weight: 700 style: FONT_STYLE_ITALIC } size: 0.1 color { r: 1 a: 1 }
          align: ALIGN_RIGHT valign: VALIGN_BOTTOM line_height: 1.5 letter_spacing: 0.1 all_caps: true
          effects { shadow { offset_x: 1 offset_y: 2 blur_radius: 3 color { a: 1 } } outline { width: 1 color { g: 1 } }
                    background_fill { b: 1 } padding: 0.1 corner_radius: 0.2 } }
  autofit { shrink_to_fit { min_scale: 0.3 } })";

// One show with seven elements that cover text, shape, image, video, QR code and lower third. Some
// values are there for their edges: a build that points at element 99, beyond the seven, is kept,
// and so are a placed size of 0 and an all_caps of false, which were set and must not turn into
// unset.
TEST(Wire, ShowRoundTrips) {
  expect_round_trip<pb::Show>(
      R"(id: 1 title: "T" canvas { w: 4 h: 3 } theme: 9 style { font: "Serif" size: 2 }
    slides { id: 2 theme: 3 notes: "n" audio_cue: 4 layout: LAYOUT_KIND_FREE builds { element_index: 99 }
      label { text: "L" color { r: 1 } } style { background { a: 1 } } block_lines { kind: BLOCK_KIND_QR line: 7 }
      transition )" +
      wipe + R"(
      elements { text { content { static_text: "a\nb" } rotation: 1 link: 5 line_levels: LINE_LEVEL_TITLE )" +
      look + R"(
        inline_runs { len: 1 style { bold: true strike: true highlight { g: 1 } } }
        placed { role: TEXT_ROLE_CREDIT size: 0 all_caps: false align: ALIGN_LEFT line_end { italic: true } } } }
      elements { text { content { dynamic { countdown { timer: 8 } } } role: TEXT_ROLE_CLOCK )" +
      look + R"( } }
      elements { shape { kind: SHAPE_KIND_ELLIPSE fill { r: 1 } stroke { width: 1 color {} } )" +
      frame + R"( } }
      elements { image { media: 6 fit: FIT_COVER dim: 0.5 )" +
      frame + R"( } }
      elements { video { media: 7 fit: FIT_STRETCH hold: true playback { rate: 2 volume: 1 out_point_ns: 3 } )" +
      frame + R"( } }
      elements { qr { url: "u" size: QR_SIZE_LARGE align: ALIGN_LEFT )" +
      frame + R"( } }
      elements { lower_third { name: "n" title: "t" align: ALIGN_CENTRE band {} shows: SHOWS_TITLE } } })");
}

TEST(Wire, OtherDocumentsRoundTrip) {
  // The arrangement gives its steps twice, and the two must agree: section 5 is at position 0 and
  // section 9 at position 1, so ids 9, 5, 9 match the sequence 1, 0, 1.
  expect_round_trip<pb::Song>(
      R"(id: 1 title: "T" authors: "A" copyright: "C" ccli: "1" key: "G" tags: "t" theme: 4
    sections { label { verse {} } lines: "a" id: 5 } sections { label { custom { name: "Vamp" } } id: 9 }
    arrangements { name: "D" section_ids: [9, 5, 9] sequence: [1, 0, 1] } overrides { section_index: 1 chunk_index: 2 slide { id: 3 } }
    tempo_bpm: 72 time_signature: "3/4" credit_placement: CREDIT_PLACEMENT_NONE section_id_mark: 12
    slide_notes { section_id: 5 chunk: 1 text: "n" })");
  // A background_dim of 0 is written out here, and it has to come back as set, not as absent.
  expect_round_trip<pb::Theme>(
      R"(id: 3 name: "N" kind: THEME_KIND_STAGE canvas { w: 1 h: 1 } background_dim: 0
    background { media { media: 2 playback { rate: 1 } } } slide_split { max_lines: 2 }
    roles { key: 7 value { )" +
      look + " } } next_item_transition " + wipe +
      R"( stage_idle_elements { content { dynamic { clock { format: "%H" } } } )" + look + " }");
  // The nested group holds three further items, so the conversion has to recurse. The scripture
  // item covers a range of one verse, from 2 to 2, and the media item a volume of 0.
  expect_round_trip<pb::Playlist>(R"(id: 1 name: "N" theme: 2 service_date: 3
    items { song { song: 1 arrangement_set: true max_lines: 255 } transitions { next_item )" +
                                  wipe + R"( } }
    items { group { name: "G" color { r: 1 } items { show { show: 2 } } items { passage { passage: 3 } } items { placeholder { hint: "h" } } } }
    items { scripture { reference { translation: "kjv" book: 80 chapter: 1 from_verse: 2 to_verse: 2 } verses_per_slide: 3 } }
    items { media { media: 4 layer: LAYER_KIND_BACKGROUND in_point_ns: 1 out_point_ns: 2 end: END_ACTION_CLEAR muted: true fit: FIT_COVER volume: 0 } })");
  // 65535 is the largest number that 16 bits hold, and it is accepted as the end of a range.
  expect_round_trip<pb::Passage>(
      R"(id: 1 translation: "kjv" book: 43 ranges { chapter: 3 from_verse: 16 to_verse: 65535 } joins { chapter: 3 verse: 17 })");
}

TEST(Wire, RefusalsNameTheField) {
  // Each refusal is computed while the table is built. The text also pins the order of the checks:
  // an empty show lacks both id and canvas, and the id is reported. Paths grow from the inside
  // out, so media becomes image.media, then elements[0], then slides[1]. Of the two theme roles
  // without a frame, key 2 is reported although key 7 was written first, so the answer does not
  // hang on map order.
  const std::pair<std::string, std::string> cases[] = {
      {refusal<pb::Show>(""), "id: expected a non-zero ShowId, got 0"},
      {refusal<pb::Show>("id: 1"), "canvas: field is required and was not set"},
      {refusal<pb::CanvasAspect>("w: 65536"), "w: expected 1 to 65535, got 65536"},
      {refusal<pb::Show>(
           "id: 1 canvas { w: 1 h: 1 } slides { id: 1 } slides { id: 2 elements { image {} } }"),
       "slides[1].elements[0].image.media: expected a non-zero MediaId, got 0"},
      {refusal<pb::Slide>("id: 1 layout: -3"), "layout: no variant of this enum has value -3"},
      {refusal<pb::Slide>("id: 1 style { size: nan }"), "style.size: expected 0, or 0.25 to 4, got NaN"},
      {refusal<pb::Slide>("id: 1 block_lines {}"),
       "block_lines[0].kind: the sender left this BlockKind unspecified"},
      {refusal<pb::Element>("image { media: 1 frame {} fit: FIT_COVER dim: 1.5 }"),
       "image.dim: expected 0 to 1, got 1.5"},
      {refusal<pb::Element>("shape { kind: SHAPE_KIND_RECTANGLE }"),
       "shape.fill: field is required and was not set"},
      {refusal<pb::TextElement>("role: 1 content { dynamic { countdown {} } }"),
       "content.dynamic.countdown.timer: expected a non-zero TimerId, got 0"},
      {refusal<pb::TextElement>("role: 1 content { static_text: '' } line_levels: [0, 3]"),
       "line_levels: 3 is not a line level"},
      {refusal<pb::TextStyle>("size: inf"), "size: expected a finite size in (0.0, 1.0], got inf"},
      {refusal<pb::FontRef>("weight: 400 file_hash: 'abc'"),
       "file_hash: expected 32 bytes of BLAKE3 or none at all, got 3"},
      {refusal<pb::Theme>("id: 1 kind: 1 roles { key: 7 value {} } roles { key: 2 value {} }"),
       "roles[2].frame: field is required and was not set"},
      {refusal<pb::Theme>("id: 1 kind: 1 roles { key: 4294967295 value {} }"),
       "roles[4294967295]: no variant of this enum has value 4294967295"},
      {refusal<pb::Song>("id: 1 sections { label { verse { number: 256 } } }"),
       "sections[0].label.verse.number: expected 0 to 255, got 256"},
      {refusal<pb::Playlist>("id: 1 items { group { items { media { layer: LAYER_KIND_PROP } } } }"),
       "items[0].group.items[0].media.layer: expected Background or Slide, got Prop"},
      {refusal<pb::PlaylistItem>("group {} transitions { words { kind: 1 } }"),
       "transitions: a header, placeholder or group is never cued and takes no transition override"},
      {refusal<pb::Passage>("translation: 'kjv' book: 1 ranges { chapter: 3 to_verse: 5 }"),
       "ranges: verse 0 is out of range"},
      {refusal<pb::OutputRouting>("layers: 64"),
       "layers: expected a mask of the LayerKind bits, 0 to 63, got 64"},
  };
  // A mismatch does not end the loop, so one run lists each case that went wrong.
  for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

TEST(Wire, RoleCompletesWhatABoxLacks) {
  // The box has a role, its text and a size, but no frame and no colour.
  const auto text = from_wire(
      parse<pb::TextElement>("role: TEXT_ROLE_CREDIT content { static_text: 'a' } style { size: 0.2 }"));
  // The frame and the alpha of 0.7 come from the credit role, while the size of 0.2 that was sent
  // is kept. The line height stays 0: the role does not fill that one in.
  EXPECT_EQ(text.frame, (qlm_domain::Rect{0.05F, 0.92F, 0.9F, 0.05F}));
  EXPECT_EQ(text.style.size, 0.2F);
  EXPECT_EQ(text.style.color.a, 0.7F);
  EXPECT_EQ(text.style.line_height, 0);
}

TEST(Wire, ArrangementsByPositionBecomeIds) {
  // The sequence names positions, and there are two sections, so 5 points at nothing.
  const auto wire = parse<pb::Song>(R"(id: 1 sections { label { verse {} } } sections { label { chorus {} } }
                                       arrangements { sequence: [1, 5, 0] })");
  const auto song = from_wire(wire);
  // Step 1 becomes the id of the second section and step 0 that of the first, while the 5 is
  // dropped. The ids are read from the song because the message gave none.
  EXPECT_EQ(song.arrangements[0].section_ids, (std::vector{song.sections[1].id, song.sections[0].id}));
  // Asked of the message, since the converted song no longer shows that a step was dropped.
  EXPECT_EQ(first_unknown_step(wire), (UnknownStep{0, 1, 0}));
}

TEST(Canonical, IgnoresMapOrderAndUnknownFields) {
  pb::Theme rising;
  pb::Theme falling;
  // Both maps end up with keys 1 to 11 and the same frame under each; only the order of insertion
  // is reversed.
  for (std::uint32_t key = 1; key <= 11; ++key) {
    (*rising.mutable_roles())[key].mutable_frame()->set_x(static_cast<float>(key));
    (*falling.mutable_roles())[12 - key].mutable_frame()->set_x(static_cast<float>(12 - key));
  }
  EXPECT_EQ(canonical_bytes(rising), canonical_bytes(falling));

  // Field 99 is stored as unknown data, as if a sender with a larger schema had written it, and
  // must not make the messages differ.
  falling.GetReflection()->MutableUnknownFields(&falling)->AddVarint(99, 1);
  EXPECT_TRUE(same_message(rising, falling));
  // Setting the field to 0 still counts as a difference, because the message records that it was
  // set.
  falling.set_background_dim(0);
  EXPECT_FALSE(same_message(rising, falling));
}

TEST(Canonical, SameMessageLooksPastUnknownFieldsAtAnyDepth) {
  pb::Theme known;
  (*known.mutable_roles())[3].mutable_frame()->set_x(0.25F);
  pb::Theme deeper = known;
  // The unknown fields are put on a value inside the map, so a comparison that only cleared them
  // at the top level would fail here.
  auto& unknown = *deeper.GetReflection()->MutableUnknownFields(&(*deeper.mutable_roles())[3]);
  unknown.AddVarint(98, 1);
  unknown.AddVarint(99, 2);
  EXPECT_TRUE(same_message(known, deeper));
  // Equal unknown fields on both sides are a separate case from having them on one side only.
  EXPECT_TRUE(same_message(deeper, deeper));

  // The same unknown fields in another order still leave the known ones equal.
  pb::Theme reordered = known;
  auto& others = *reordered.GetReflection()->MutableUnknownFields(&(*reordered.mutable_roles())[3]);
  others.AddVarint(99, 2);
  others.AddVarint(98, 1);
  EXPECT_TRUE(same_message(deeper, reordered));

  (*reordered.mutable_roles())[3].mutable_frame()->set_x(0.5F);
  // Ignoring unknown fields must not hide a real change: x is now 0.5 against 0.25.
  EXPECT_FALSE(same_message(deeper, reordered));
  // Messages of different types are unequal, and comparing them is allowed.
  EXPECT_FALSE(same_message(known, pb::Song()));
}

}  // namespace
}  // namespace qlm_proto
