// Random documents of every kind: a conversion either refuses with a path or gives a value that
// comes back unchanged from the wire.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/qlm-domain/song/song_slides.h"
#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-proto/canonical.h"
#include "core/qlm-proto/wire.h"

namespace qlm_proto {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Fills messages with values that are mostly plausible, so that many get past the first check, and
// now and then hostile: NaN, infinities, zero ids, undeclared and negative enum numbers.
class RandomFiller {
 public:
  // The same seed gives the same message, so the seed printed by a failing run is enough to repeat
  // it. The engine's sequence is fixed by the standard but the distributions are not, so another
  // standard library may build a different message from that seed.
  explicit RandomFiller(std::uint32_t seed) : random_(seed) {}

  // Works by reflection, so a field added to the schema is filled without a change here. Oneofs
  // come first, one arm each, then the remaining fields; message fields lead back here through put
  // with depth raised by one.
  void fill(Message& message, int depth = 0) {
    const auto* descriptor = message.GetDescriptor();
    for (int index = 0; index < descriptor->oneof_decl_count(); ++index) {
      const auto* oneof = descriptor->oneof_decl(index);
      // An optional scalar is held in a synthetic oneof. Those are left to the second loop, which
      // treats them as ordinary fields. About 3 in 100 real oneofs stay unset, to try the refusal
      // of a missing choice.
      if (oneof->is_synthetic() || !chance(0.97)) continue;
      put(message, oneof->field(pick(oneof->field_count())), depth);
    }
    for (int index = 0; index < descriptor->field_count(); ++index) {
      const auto* field = descriptor->field(index);
      // Arms of real oneofs were dealt with above; setting another one here would clear the arm
      // already chosen. The call gives null for an optional field, so that one goes on.
      if (field->real_containing_oneof() != nullptr) continue;
      if (field->is_repeated()) {
        // From depth 5 on, repeated fields stay empty, which stops messages that contain
        // themselves through a list, such as playlist groups. Above that a list gets 0 to 3
        // elements.
        const int count = depth > 4 ? 0 : pick(4);
        for (int element = 0; element < count; ++element) put(message, field, depth);
      } else if (chance(0.95)) {
        put(message, field, depth);
      }
    }
  }

 private:
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  // Gives 0 to count - 1. The count must be at least 1, since the distribution's bounds would
  // otherwise be reversed.
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  // The result is cast to the field's width by put: the maximum becomes 4294967295 in a 32-bit
  // unsigned field and -1 in a signed one.
  std::uint64_t an_integer(const FieldDescriptor* field) {
    if (chance(0.05)) return std::numeric_limits<std::uint64_t>::max();
    if (chance(0.02)) return 0;
    // Ids are drawn from 1 to 5, so that duplicates are common and references often hit something
    // that exists in the same document.
    const bool id_like = field->name() == "id" || field->name().ends_with("_id") || field->name() == "media";
    if (field->name() == "weight") return 100 * std::uniform_int_distribution<std::uint64_t>(1, 9)(random_);
    if (id_like) return std::uniform_int_distribution<std::uint64_t>(1, 5)(random_);
    // Usually 1 to 6. One time in ten the upper bound is 70000, which passes 65535 and so reaches
    // the range checks of 16-bit fields.
    return std::uniform_int_distribution<std::uint64_t>(chance(0.1) ? 0 : 1,
                                                        chance(0.1) ? 70000 : 6)(random_);
  }

  float a_float() {
    if (chance(0.03)) return std::numeric_limits<float>::quiet_NaN();
    if (chance(0.02)) return std::numeric_limits<float>::infinity();
    // Negative zero equals 0 in a comparison but has different bits, so it can show up a loss that
    // == would hide.
    if (chance(0.05)) return -0.0F;
    if (chance(0.1)) return std::uniform_real_distribution<float>(-3, 300)(random_);
    return std::uniform_real_distribution<float>(0, 1)(random_);
  }

  // Gives -1 to -3 or 99 for numbers outside the schema, rarely the first declared value, and
  // otherwise one of the later values with equal chance. The enum must therefore declare at least
  // two values.
  int an_enum(const FieldDescriptor* field) {
    if (chance(0.03)) return -1 - pick(3);
    if (chance(0.03)) return 99;
    const auto* type = field->enum_type();
    const int index = chance(0.02) ? 0 : 1 + pick(type->value_count() - 1);
    return type->value(index)->number();
  }

  // With a byte count, half of the results have exactly that length and the rest 0 to 39 bytes.
  // Without one, up to four pieces are joined, among them line breaks and multi-byte characters.
  std::string a_string(std::size_t bytes = 0) {
    static constexpr std::string_view pieces[] = {"a", "Verse", " ", "\n", "\r\n", "é", "✝", "kjv", ""};
    std::string text;
    const int count = bytes ? 0 : pick(4) + (chance(0.8) ? 1 : 0);
    for (int i = 0; i < count; ++i) text += pieces[pick(std::size(pieces))];
    if (bytes) text.assign(chance(0.5) ? bytes : pick(40), 'x');
    return text;
  }

  // Sets a singular field, or adds one element to a repeated one.
  void put(Message& message, const FieldDescriptor* field, int depth) {
    const auto* reflection = message.GetReflection();
    const bool many = field->is_repeated();
    // Takes both reflection methods and calls the one that suits the field, so each type below
    // needs one line.
    const auto put_as = [&](auto set, auto add, auto value) {
      many ? (reflection->*add)(&message, field, value) : (reflection->*set)(&message, field, value);
    };
    using R = google::protobuf::Reflection;
    switch (field->cpp_type()) {
      case FieldDescriptor::CPPTYPE_MESSAGE:
        // No depth check is needed for a list, since fill asks for no elements once it is deep. A
        // single message field has no such limit and stops at depth 7, where it stays unset.
        if (many) {
          fill(*reflection->AddMessage(&message, field), depth + 1);
        } else if (depth < 7) {
          fill(*reflection->MutableMessage(&message, field), depth + 1);
        }
        break;
      case FieldDescriptor::CPPTYPE_BOOL: put_as(&R::SetBool, &R::AddBool, chance(0.5)); break;
      case FieldDescriptor::CPPTYPE_FLOAT: put_as(&R::SetFloat, &R::AddFloat, a_float()); break;
      case FieldDescriptor::CPPTYPE_DOUBLE: put_as(&R::SetDouble, &R::AddDouble, double{a_float()}); break;
      // SetEnumValue takes a bare number, which lets the undeclared ones from an_enum into the
      // message.
      case FieldDescriptor::CPPTYPE_ENUM: put_as(&R::SetEnumValue, &R::AddEnumValue, an_enum(field)); break;
      case FieldDescriptor::CPPTYPE_STRING:
        put_as(&R::SetString, &R::AddString,
               a_string(!many && field->type() == FieldDescriptor::TYPE_BYTES ? 32 : 0));
        break;
      case FieldDescriptor::CPPTYPE_INT32:
        put_as(&R::SetInt32, &R::AddInt32, static_cast<std::int32_t>(an_integer(field)));
        break;
      case FieldDescriptor::CPPTYPE_INT64:
        put_as(&R::SetInt64, &R::AddInt64, static_cast<std::int64_t>(an_integer(field)));
        break;
      case FieldDescriptor::CPPTYPE_UINT32:
        put_as(&R::SetUInt32, &R::AddUInt32, static_cast<std::uint32_t>(an_integer(field)));
        break;
      case FieldDescriptor::CPPTYPE_UINT64: put_as(&R::SetUInt64, &R::AddUInt64, an_integer(field)); break;
    }
  }

  // Each draw moves this state on, so adding or removing one anywhere changes what a given seed
  // produces from that point.
  std::mt19937 random_;
};

// Message is the concrete type here and hides the protobuf base class named above. The first
// message is not compared with the one written back, because a conversion may complete or rewrite
// what it was sent; the comparison starts from the accepted value.
template <typename Message, typename Use>
void expect_refusal_or_identity(int runs, Use use) {
  // Guards against a test that passes because everything was refused: 3000 runs need more than 12
  // accepted, 10000 more than 40.
  int accepted = 0;
  for (int run = 0; run < runs; ++run) {
    Message wire;
    RandomFiller(static_cast<std::uint32_t>(run)).fill(wire);
    std::optional<decltype(from_wire(wire))> value;
    try {
      value = from_wire(wire);
    } catch (const ConversionError& refusal) {
      // Every refusal names the field at fault.
      EXPECT_FALSE(refusal.path().empty()) << refusal.what();
      continue;
    }
    ++accepted;
    // Colours and frames are copied as sent, NaN included, and NaN is unequal to itself: compare
    // those by their bits on the wire.
    const auto again = to_wire(*value);
    const auto value_again = from_wire(again);
    ASSERT_TRUE(same_message(to_wire(value_again), again)) << "seed " << run << "\n" << again.DebugString();
    // The text form spells NaN as nan, so where it is absent the values can be compared with == as
    // well.
    if (!again.DebugString().contains("nan")) {
      ASSERT_TRUE(value_again == *value) << "seed " << run << "\n" << again.DebugString();
    }
    use(*value);
  }
  // Enough get through for the way back to be tried on many shapes of document.
  EXPECT_GT(accepted, runs / 250) << Message::descriptor()->name();
}

// What was accepted is then put to work: slides are derived, drawn, laid out and written as text,
// which must not trip over any value that the conversions let through.
TEST(WireRandom, EachDocumentKindIsRefusedOrComesBackUnchanged) {
  using namespace qlm_domain;
  const ResolvedTheme look = theme::resolve(Theme::default_presentation());
  const auto draw = [](const ResolvedTheme& theme, const Slide& slide) {
    (void)theme.drawn_from(slide, Arrange::Yes);
    (void)theme.drawn_from(slide, Arrange::No);
    (void)theme.separated(slide);
  };
  expect_refusal_or_identity<pb::Song>(3000, [&](const Song& song) {
    // Runs one past the last arrangement on purpose, so an index that names none is tried too, and
    // a song without arrangements still gets one pass.
    for (std::size_t arrangement = 0; arrangement <= song.arrangements.size(); ++arrangement) {
      for (const auto& slide : derive_slides_with_origins(song, arrangement, look)) draw(look, slide.slide);
    }
    (void)derive_slides_with_origins(song, document_order, look);
  });
  expect_refusal_or_identity<pb::Show>(3000, [&](const Show& show) {
    for (const Slide& slide : show.slides) draw(look, slide);
    (void)show.render_text();
    (void)show.text_ranges();
    (void)show.slide_blocks();
  });
  expect_refusal_or_identity<pb::Theme>(10000, [&](const Theme& theme) {
    const ResolvedTheme themed = theme::resolve(Theme::default_presentation(), &theme);
    // The song is fixed, with one section of three lines and one of a single line, so that only
    // the theme varies between runs.
    Song song{.id = SongId{1}, .title = "T", .copyright = "C"};
    song.sections = {{.lines = {"one", "two", "three"}}, {.label = {SectionKind::Chorus}, .lines = {"four"}}};
    song.normalize();
    for (const auto& slide : derive_slides_with_origins(song, document_order, themed))
      draw(themed, slide.slide);
  });
  expect_refusal_or_identity<pb::Playlist>(3000, [](const Playlist& playlist) {
    // Folding changes the playlist, and the accepted value is const, so the work is done on a
    // copy.
    Playlist folded = playlist;
    folded.fold_headers();
    (void)folded.flatten_with_paths();
  });
  // Nothing is done with these values afterwards; refusal and the way back are what is checked.
  expect_refusal_or_identity<pb::Passage>(3000, [](const LibraryPassage&) {});
  expect_refusal_or_identity<pb::SavedTransition>(1000, [](const SavedTransition&) {});
}

}  // namespace
}  // namespace qlm_proto
