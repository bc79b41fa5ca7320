/*
 * Builds conversion errors that name the field at fault by its path, and throws them. A refusal
 * starts with the innermost field; at and at_index return a copy with an outer name put in front,
 * so the path grows from right to left.
 */
#include "core/qlm-proto/conversion_error.h"

#include <fmt/format.h>

namespace qlm_proto {

// The base is built before the members, so path and message are read for its text before they are
// moved from.
ConversionError::ConversionError(std::string path, std::string message)
    : Error(qlm_base::ErrorKind::invalid_argument, path.empty() ? message : path + ": " + message),
      path_(std::move(path)),
      message_(std::move(message)) {}

ConversionError ConversionError::at(std::string_view prefix) const {
  return {path_.empty() ? std::string(prefix) : fmt::format("{}.{}", prefix, path_), message_};
}

// With field "verses" and index 2, a path of "id" becomes "verses[2].id".
ConversionError ConversionError::at_index(std::string_view field, std::size_t index) const {
  return at(fmt::format("{}[{}]", field, index));
}

void refuse(std::string_view field, std::string message) {
  throw ConversionError(std::string(field), std::move(message));
}

void refuse_missing(std::string_view field) { refuse(field, "field is required and was not set"); }

void refuse_null_id(std::string_view field, std::string_view id_type) {
  refuse(field, fmt::format("expected a non-zero {}, got 0", id_type));
}

void refuse_unknown_variant(std::string_view field, std::int64_t value) {
  refuse(field, fmt::format("no variant of this enum has value {}", value));
}

void refuse_unspecified(std::string_view field, std::string_view enum_name) {
  refuse(field, fmt::format("the sender left this {} unspecified", enum_name));
}

void check_range(std::uint32_t value, std::string_view field, std::uint32_t low, std::uint32_t high) {
  if (value < low || value > high) refuse(field, fmt::format("expected {} to {}, got {}", low, high, value));
}

}  // namespace qlm_proto
