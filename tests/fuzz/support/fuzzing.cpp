/*
 * Writes starting inputs for the fuzz targets and mutates encoded protobuf messages by their
 * structure. mutate_message decodes the buffer, lets a Mutator walk down at random to a field and
 * change it, and encodes the result into the same buffer. The Mutator's choices all come from one
 * generator seeded by the caller, so adding or reordering a draw changes what a given seed
 * produces.
 */
#include "tests/fuzz/support/fuzzing.h"

#include <google/protobuf/text_format.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"

namespace qlm_fuzz {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Used for every integer width, so the largest is the int32 maximum and all of them parse in
// signed and unsigned fields alike.
constexpr std::string_view counts[] = {"0", "1", "2", "3", "7", "43", "64", "255", "65535", "2147483647"};
constexpr std::string_view reals[] = {"0", "0.05", "0.5", "1", "-1", "2", "1e-30", "1e30", "nan", "inf"};
// The doubled backslashes leave escapes for the text format parser, which turns them into real
// line breaks.
constexpr std::string_view texts[] = {"",
                                      "kjv",
                                      "John 3:16",
                                      "Verse\\nOne\\r\\nTwo\\n\\nChorus\\n😀 é שלום",
                                      "title",
                                      "items",
                                      "sections[0].lines",
                                      "slide_notes[1][0]",
                                      "frame.x",
                                      "style.size"};

class Mutator {
 public:
  // The ids are borrowed and must outlive the mutator.
  Mutator(std::span<const std::uint64_t> ids, unsigned seed) : ids_(ids), random_(seed) {}

  // Changes at most one field per call. The depth bound ends the descent in message types that
  // contain themselves. A scalar goes through the text parser, which sets a single field and
  // appends to a repeated one.
  void mutate(Message& message, int depth = 0) {
    const FieldDescriptor* field = pick_field(message);
    if (field == nullptr || depth > 12) return;
    if (below(12) == 0) return message.GetReflection()->ClearField(&message, field);
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) return mutate(child_of(message, field), depth + 1);
    google::protobuf::TextFormat::ParseFieldValueFromString(value_for(field), field, &message);
  }

  // The bound must not be zero; callers check for empty types and lists first.
  std::size_t below(std::size_t bound) { return random_() % bound; }

 private:
  // Mostly stays with the arm of a oneof that is set, so that a message can grow.
  const FieldDescriptor* pick_field(const Message& message) {
    const auto* type = message.GetDescriptor();
    if (type->field_count() == 0) return nullptr;
    const FieldDescriptor* field = type->field(static_cast<int>(below(type->field_count())));
    const auto* oneof = field->containing_oneof();
    const auto* arm = oneof ? message.GetReflection()->GetOneofFieldDescriptor(message, oneof) : nullptr;
    // Setting another arm clears the one that is set, with all that was built inside it, so a
    // switch happens only when the draw of 16 gives 0.
    return arm != nullptr && below(16) != 0 ? arm : field;
  }

  Message& child_of(Message& message, const FieldDescriptor* field) {
    const auto* reflection = message.GetReflection();
    if (!field->is_repeated()) return *reflection->MutableMessage(&message, field);
    const int count = reflection->FieldSize(message, field);
    // An empty list must take the first branch, as there is no element to pick; otherwise one draw
    // in four adds an element.
    if (count == 0 || below(4) == 0) return *reflection->AddMessage(&message, field);
    return *reflection->MutableRepeatedMessage(&message, field, static_cast<int>(below(count)));
  }

  std::string one_of(std::span<const std::string_view> values) { return std::string(values[below(values.size())]); }

  std::string value_for(const FieldDescriptor* field) {
    switch (field->cpp_type()) {
      case FieldDescriptor::CPPTYPE_BOOL: return below(2) ? "true" : "false";
      case FieldDescriptor::CPPTYPE_FLOAT:
      case FieldDescriptor::CPPTYPE_DOUBLE: return one_of(reals);
      case FieldDescriptor::CPPTYPE_STRING: return '"' + one_of(texts) + '"';
      // Written as a number, one more than the count of values: an enum numbered 0 to 2 can also
      // get the undefined 3.
      case FieldDescriptor::CPPTYPE_ENUM: return std::to_string(below(field->enum_type()->value_count() + 1));
      case FieldDescriptor::CPPTYPE_UINT64:
        // With ids at hand, three draws in four use a real one; of the rest, a quarter give the
        // largest value.
        if (!ids_.empty() && below(4) != 0) return std::to_string(ids_[below(ids_.size())]);
        return below(4) == 0 ? std::to_string(UINT64_MAX) : one_of(counts);
      default: return one_of(counts);
    }
  }

  std::span<const std::uint64_t> ids_;
  std::minstd_rand random_;
};

}  // namespace

void add_seed(std::string_view bytes) {
  const char* corpus = std::getenv("QLM_FUZZ_CORPUS");
  if (corpus == nullptr) return;
  // Named by the hash of its content, so adding the same seed again rewrites one file.
  qlm_base::write_atomic(std::filesystem::path(corpus) / qlm_base::to_hex(qlm_base::blake3(bytes)), bytes);
}

std::size_t mutate_message(const Message& prototype, std::span<const std::uint64_t> ids,
                           std::span<std::uint8_t> room, std::size_t size, unsigned seed) {
  Mutator mutator(ids, seed);
  // One call in eight mutates plain bytes instead, so that malformed encodings are still tried.
  if (mutator.below(8) == 0) return LLVMFuzzerMutate(room.data(), size, room.size());

  const std::unique_ptr<Message> message(prototype.New());
  // A failed parse can leave fields half filled, so the changes then start from an empty message.
  if (!message->ParseFromArray(room.data(), static_cast<int>(size))) message->Clear();
  for (std::size_t changes = 1 + mutator.below(4); changes > 0; --changes) mutator.mutate(*message);
  // A message too large for the room is refused before anything is written, so the old bytes and
  // the old size still belong together.
  const bool fits = message->SerializeToArray(room.data(), static_cast<int>(room.size()));
  return fits ? message->ByteSizeLong() : size;
}

}  // namespace qlm_fuzz
