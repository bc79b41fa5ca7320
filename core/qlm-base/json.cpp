/*
 * Parses and prints JSON, and reads values out of it without throwing on a wrong type. Parse
 * failures come back as text in the result. `member` and the `as_` functions are made to be
 * chained: an absent key yields a null value, which each conversion answers with nothing.
 */
#include "core/qlm-base/json.h"

#include <utility>

#include "core/qlm-base/utf8.h"

namespace qlm_base {
namespace {

// Copying and printing a value recurse, so a hostile depth is refused on the way in.
constexpr int max_depth = 128;

// Not derived from the library's exceptions, so that it gets a message of its own.
struct TooDeep {};

// Called by the parser as it goes. Returning false would silently drop the value, so excess depth
// throws: 128 passes, 129 does not.
bool keep_unless_too_deep(int depth, Json::parse_event_t /*event*/, Json& /*value*/) {
  if (depth > max_depth) throw TooDeep{};
  return true;
}

// The parser's message without its leading "[json.exception.…] " tag.
std::string reason_of(const Json::exception& error) {
  // Turns "[json.exception.parse_error.101] parse error" into "parse error"; a message without a
  // tag stays whole.
  const std::string_view message = error.what();
  const auto tag_end = message.find("] ");
  return clean_utf8(tag_end == std::string_view::npos ? message : message.substr(tag_end + 2));
}

std::string dump(const Json& value, int indent) {
  // Invalid UTF-8 is printed as the replacement character, where the default handler would throw.
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text) {
  // The parser would take a NUL for the end of the input and ignore what follows.
  if (text.contains('\0')) return std::unexpected("unexpected NUL character");
  try {
    return std::expected<Json, std::string>(std::in_place, Json::parse(text, keep_unless_too_deep));
  } catch (const Json::exception& error) {
    return std::unexpected(reason_of(error));
  } catch (const TooDeep&) {
    return std::unexpected("recursion limit exceeded");
  }
}

// An indent of -1 puts everything on one line.
std::string to_json_text(const Json& value) { return dump(value, -1); }

std::string to_pretty_json_text(const Json& value) { return dump(value, 2); }

const Json& member(const Json& object, std::string_view key) {
  // One shared null, so that the reference returned stays valid. A found member lives only as long
  // as `object`.
  static const Json absent;
  const auto found = object.find(std::string(key));
  return found == object.end() ? absent : *found;
}

std::optional<std::uint64_t> as_u64(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // Reached by values stored as signed, such as those built from an int; negative ones give
  // nothing.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return value.get<std::uint64_t>();
  }
  return std::nullopt;
}

std::optional<std::int64_t> as_i64(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // The integer test is true of unsigned values too, and those from 2^63 up would turn negative.
  if (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>())) {
    return std::nullopt;
  }
  return value.get<std::int64_t>();
}

std::optional<double> as_double(const Json& value) {
  // Takes integers as well; beyond 2^53 they may be rounded.
  return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
}

std::optional<bool> as_bool(const Json& value) {
  return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
}

std::optional<std::string> as_string(const Json& value) {
  return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

}  // namespace qlm_base
