/*
 * Steps through an encoded protobuf message without decoding its values, and copies out the bytes
 * of the fields whose numbers the caller does not list. unknown_fields notes where a field starts,
 * lets the cursor step over it, and appends that stretch if the number is not known. Malformed
 * input throws inside the walk and leaves as an error value, without the bytes gathered so far.
 */
#include "core/qlm-store/document/wire_fields.h"

#include <fmt/core.h>

#include <algorithm>

namespace qlm_store::wire {
namespace {

constexpr std::uint64_t largest_field_number = (1U << 29) - 1;

enum WireType : std::uint64_t { Varint = 0, Fixed64 = 1, Len = 2, Fixed32 = 5 };

// Its steps throw WireError.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  [[nodiscard]] bool at_end() const { return position_ == bytes_.size(); }
  [[nodiscard]] std::size_t position() const { return position_; }

  // Steps over one field, and answers its number.
  std::uint32_t skip_field() {
    const std::size_t start = position_;
    const std::uint64_t key = varint();
    // The low three bits are the wire type and the rest is the number: the key byte 0x12 is 18, so
    // field 2 of type Len.
    const std::uint64_t number = key >> 3;
    if (number == 0 || number > largest_field_number) throw WireError{"field number is outside 1..=536870911", start};
    switch (key & 7) {
      case Varint: varint(); break;
      case Fixed64: skip(8); break;
      case Len: skip(varint()); break;
      case Fixed32: skip(4); break;
      default: throw WireError{"unsupported wire type (groups are proto2 and are refused)", start};
    }
    return static_cast<std::uint32_t>(number);
  }

 private:
  std::uint64_t varint() {
    const std::size_t start = position_;
    std::uint64_t value = 0;
    for (unsigned shift = 0; !at_end(); shift += 7) {
      const auto byte = static_cast<std::uint8_t>(bytes_[position_++]);
      // Nine bytes carry 63 bits, so a tenth can add just one. A tenth byte above 1 includes any
      // with the continuation bit, so the shift never passes 63.
      if (shift == 63 && byte > 1) throw WireError{"varint does not fit in 64 bits", start};
      value |= std::uint64_t{byte & 0x7FU} << shift;
      if (byte < 0x80) return value;
    }
    throw WireError{"varint runs past the end of the message", start};
  }

  void skip(std::uint64_t count) {
    // Compared with the bytes left, because position_ + count could wrap for a huge length.
    if (count > bytes_.size() - position_) throw WireError{"field runs past the end of the message", position_};
    position_ += count;
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::string WireError::text() const { return fmt::format("{} at byte {}", message, position); }

std::expected<std::string, WireError> unknown_fields(std::string_view message, std::span<const std::uint32_t> known) {
  std::string unknown;
  try {
    for (Cursor cursor(message); !cursor.at_end();) {
      const std::size_t start = cursor.position();
      // skip_field moves the cursor, so position() below is already the field's end.
      if (std::ranges::find(known, cursor.skip_field()) == known.end()) {
        unknown += message.substr(start, cursor.position() - start);
      }
    }
  } catch (const WireError& error) {
    return std::unexpected(error);
  }
  return unknown;
}

}  // namespace qlm_store::wire
