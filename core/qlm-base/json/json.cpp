/*
 * Runs JsonReader over a whole text and turns its thrown syntax error into a returned string, and
 * writes trees back through one dump helper. The lookups return a shared null for a missing member
 * and nullopt for a number that does not fit.
 */
#include "core/qlm-base/json/json.h"

#include "core/qlm-base/json/json_reader.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_base {
namespace {

std::string dump(const Json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text) {
  // A NUL is never part of a document; the old parser took one for the end of its input.
  if (text.contains('\0')) return std::unexpected("unexpected NUL character");
  try {
    JsonReader reader(text);
    Json value = reader.value(0);
    reader.finish();
    return value;
  } catch (const JsonSyntaxError& refusal) {
    return std::unexpected(clean_utf8(refusal.reason));
  }
}

std::string to_json_text(const Json& value) { return dump(value, -1); }

std::string to_pretty_json_text(const Json& value) { return dump(value, 2); }

const Json& member(const Json& object, std::string_view key) {
  // Static, because callers receive a reference that must outlive the call.
  static const Json absent;
  const auto found = object.find(std::string(key));
  return found == object.end() ? absent : *found;
}

std::optional<std::uint64_t> as_u64(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // Json(5) made from an int is stored signed yet still counts; the reader stores 5 unsigned.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return value.get<std::uint64_t>();
  }
  return std::nullopt;
}

std::optional<std::int64_t> as_i64(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // is_number_integer holds for unsigned values too, so 9223372036854775808 gets this far and is
  // refused here.
  if (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>())) {
    return std::nullopt;
  }
  return value.get<std::int64_t>();
}

}  // namespace qlm_base
