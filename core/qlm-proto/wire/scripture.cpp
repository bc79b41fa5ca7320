/*
 * Turns scripture references, verse ranges, verse positions and library passages from protobuf
 * messages into domain structs and back. Checks happen on reading: numbers are narrowed to the
 * domain's smaller types, and a refusal carries the name of the field that caused it. Writing
 * copies the values as they stand. A passage also has its ranges and joins normalised before it is
 * returned.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

namespace {

// Returns the argument itself, so the result lives no longer than the message it came from.
const std::string& translation_code(const std::string& code) {
  if (code.empty()) refuse("translation", "expected a translation code, got the empty string");
  return code;
}

// The lower bound of 1 turns away 0, which is what protobuf reports for a number that was not set.
std::uint8_t book_number(std::uint32_t book) { return narrowed<std::uint8_t>(book, "book", 1, max_book); }

template <typename List>
void normalise(List& list, List (*normalised)(List), std::string_view field) {
  // The list is moved out and replaced by the result. After a PassageError its contents can't be
  // relied on; the error's text goes into a refusal under the wire field's name.
  try {
    list = normalised(std::move(list));
  } catch (const PassageError& error) {
    refuse(field, error.what());
  }
}

}  // namespace

ScriptureRef from_wire(const pb::ScriptureRef& wire) {
  ScriptureRef reference{
      .translation = translation_code(wire.translation()),
      .book = book_number(wire.book()),
      .chapter = narrowed<std::uint16_t>(wire.chapter(), "chapter", 1),
      .from_verse = narrowed<std::uint16_t>(wire.from_verse(), "from_verse", 1),
      .to_verse = narrowed<std::uint16_t>(wire.to_verse(), "to_verse", 1),
  };
  // Equal verses mean a single verse: 5 to 5 passes, 5 to 3 is refused.
  if (reference.to_verse < reference.from_verse) {
    refuse("to_verse", fmt::format("expected a verse at or after from_verse ({}), got {}",
                                   reference.from_verse, reference.to_verse));
  }
  return reference;
}

pb::ScriptureRef to_wire(const ScriptureRef& value) {
  pb::ScriptureRef wire;
  wire.set_translation(value.translation);
  wire.set_book(value.book);
  wire.set_chapter(value.chapter);
  wire.set_from_verse(value.from_verse);
  wire.set_to_verse(value.to_verse);
  return wire;
}

// Passes no lower bound, unlike ScriptureRef, where chapter and verses start at 1.
VerseRange from_wire(const pb::VerseRange& wire) {
  return {narrowed<std::uint16_t>(wire.chapter(), "chapter"),
          narrowed<std::uint16_t>(wire.from_verse(), "from_verse"),
          narrowed<std::uint16_t>(wire.to_verse(), "to_verse")};
}

pb::VerseRange to_wire(const VerseRange& value) {
  pb::VerseRange wire;
  wire.set_chapter(value.chapter);
  wire.set_from_verse(value.from_verse);
  wire.set_to_verse(value.to_verse);
  return wire;
}

VerseAt from_wire(const pb::VerseAt& wire) {
  return {narrowed<std::uint16_t>(wire.chapter(), "chapter"), narrowed<std::uint16_t>(wire.verse(), "verse")};
}

pb::VerseAt to_wire(const VerseAt& value) {
  pb::VerseAt wire;
  wire.set_chapter(value.chapter);
  wire.set_verse(value.verse);
  return wire;
}

LibraryPassage from_wire(const pb::Passage& wire) {
  LibraryPassage read{
      .translation = translation_code(wire.translation()),
      .book = book_number(wire.book()),
      .ranges = repeated_field(wire.ranges(), "ranges"),
      .joins = repeated_field(wire.joins(), "joins"),
  };
  normalise(read.ranges, passage::normalise_ranges, "ranges");
  normalise(read.joins, passage::normalise_joins, "joins");
  // Read last, so a passage with both bad ranges and a bad id is refused for its ranges.
  read.id = id_field<PassageId>(wire.id(), "id");
  return read;
}

pb::Passage to_wire(const LibraryPassage& value) {
  pb::Passage wire;
  wire.set_id(value.id.value);
  wire.set_translation(value.translation);
  wire.set_book(value.book);
  add_all(wire.mutable_ranges(), value.ranges);
  add_all(wire.mutable_joins(), value.joins);
  return wire;
}

}  // namespace qlm_proto
