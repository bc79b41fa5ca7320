// Why a wire message is not a domain value, and the checks that every conversion is built from.
// Pure: any thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "core/qlm-base/error.h"
#include "core/qlm-base/id.h"

namespace qlm_proto {

// what() is "path: message", or the message alone. The path grows as the error travels outwards.
class ConversionError : public qlm_base::Error {
 public:
  ConversionError(std::string path, std::string message);

  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }

  [[nodiscard]] ConversionError at(std::string_view prefix) const;
  [[nodiscard]] ConversionError at_index(std::string_view field, std::size_t index) const;

 private:
  std::string path_;
  std::string message_;
};

[[noreturn]] void refuse(std::string_view field, std::string message);
[[noreturn]] void refuse_missing(std::string_view field);
[[noreturn]] void refuse_null_id(std::string_view field, std::string_view id_type);
[[noreturn]] void refuse_unknown_variant(std::string_view field, std::int64_t value);
[[noreturn]] void refuse_unspecified(std::string_view field, std::string_view enum_name);

// Runs `convert`, and puts `field` in front of the path of whatever it refuses.
template <typename Convert>
auto under(std::string_view field, Convert&& convert) {
  try {
    return std::invoke(std::forward<Convert>(convert));
  } catch (const ConversionError& error) {
    throw error.at(field);
  }
}

template <typename Tag>
std::string_view id_type_name(const qlm_base::Id<Tag>&) {
  return Tag::name;
}

template <typename AnId>
AnId id_field(std::uint64_t value, std::string_view field) {
  if (value == 0) refuse_null_id(field, id_type_name(AnId{}));
  return AnId{value};
}

void check_range(std::uint32_t value, std::string_view field, std::uint32_t low, std::uint32_t high);

template <std::unsigned_integral Narrow>
Narrow narrowed(std::uint32_t value, std::string_view field, std::type_identity_t<Narrow> low = 0,
                std::type_identity_t<Narrow> high = std::numeric_limits<Narrow>::max()) {
  check_range(value, field, low, high);
  return static_cast<Narrow>(value);
}

}  // namespace qlm_proto
