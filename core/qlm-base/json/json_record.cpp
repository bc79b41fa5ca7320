/*
 * Words the refusals for JSON of the wrong shape and reads booleans and strings, the plain forms
 * that need no template. Each read checks the type first, so a mismatch raises a JsonShapeError
 * rather than the library's own exception.
 */
#include "core/qlm-base/json/json_record.h"

namespace qlm_base {
namespace {

std::string describe(const Json& value) {
  // Arrays and objects are named by type alone, which keeps a large value out of the message; a 7
  // is shown as "number 7".
  if (value.is_null() || value.is_structured()) return value.type_name();
  return fmt::format("{} {}", value.type_name(), to_json_text(value));
}

}  // namespace

JsonShapeError JsonShapeError::wrong_type(const Json& found, std::string_view expected) {
  return JsonShapeError(fmt::format("invalid type: {}, expected {}", describe(found), expected));
}

JsonShapeError JsonShapeError::wrong_value(const Json& found, std::string_view expected) {
  return JsonShapeError(fmt::format("invalid value: {}, expected {}", describe(found), expected));
}

JsonShapeError JsonShapeError::wrong_length(const Json& found, std::string_view expected) {
  return JsonShapeError(fmt::format("invalid length {}, expected {}", found.size(), expected));
}

bool JsonForm<bool>::read(const Json& json) {
  if (!json.is_boolean()) throw JsonShapeError::wrong_type(json, "a boolean");
  return json.get<bool>();
}

std::string JsonForm<std::string>::read(const Json& json) {
  if (!json.is_string()) throw JsonShapeError::wrong_type(json, "a string");
  return json.get<std::string>();
}

}  // namespace qlm_base
