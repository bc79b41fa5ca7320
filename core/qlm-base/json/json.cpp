#include "core/qlm-base/json/json.h"

#include <fmt/core.h>

#include <set>
#include <utility>
#include <vector>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_base {
namespace {

// Copying and printing a value recurse, so a hostile depth is refused on the way in.
constexpr int max_depth = 128;

struct Refusal {
  std::string reason;
};

// Follows the parser, and refuses what it would let through.
class Strictness {
 public:
  bool operator()(int depth, Json::parse_event_t event, Json& value) {
    if (depth > max_depth) throw Refusal{"recursion limit exceeded"};
    if (event == Json::parse_event_t::object_start) keys_.emplace_back();
    if (event == Json::parse_event_t::object_end) keys_.pop_back();
    if (event == Json::parse_event_t::key && !keys_.back().insert(value.get<std::string>()).second) {
      throw Refusal{fmt::format("duplicate field `{}`", value.get<std::string>())};
    }
    return true;
  }

 private:
  // Those seen so far in each object that is open.
  std::vector<std::set<std::string>> keys_;
};

std::string_view after(std::string_view text, std::string_view marker) {
  const auto at = text.find(marker);
  return at == std::string_view::npos ? text : text.substr(at + marker.size());
}

std::string syntax_fault(const Json::parse_error& error, std::string_view text) {
  std::string_view fault = after(error.what(), " - ");
  if (fault.starts_with("unexpected end of input")) fault = "EOF while parsing a value";
  if (fault.ends_with("expected end of input")) fault = "trailing characters";
  const auto lines = split(text.substr(0, error.byte), "\n");
  return fmt::format("{} at line {} column {}", clean_utf8(fault), lines.size(), lines.back().size());
}

std::string dump(const Json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text) {
  // The parser would take a NUL for the end of the input and ignore what follows.
  if (text.contains('\0')) return std::unexpected("unexpected NUL character");
  try {
    return std::expected<Json, std::string>(std::in_place, Json::parse(text, Strictness()));
  } catch (const Json::parse_error& error) {
    return std::unexpected(syntax_fault(error, text));
  } catch (const Json::out_of_range&) {
    return std::unexpected("number out of range");
  } catch (const Refusal& refusal) {
    return std::unexpected(refusal.reason);
  }
}

std::string to_json_text(const Json& value) { return dump(value, -1); }

std::string to_pretty_json_text(const Json& value) { return dump(value, 2); }

const Json& member(const Json& object, std::string_view key) {
  static const Json absent;
  const auto found = object.find(std::string(key));
  return found == object.end() ? absent : *found;
}

std::optional<std::uint64_t> as_u64(const Json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return value.get<std::uint64_t>();
  }
  return std::nullopt;
}

std::optional<std::int64_t> as_i64(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned() && !std::in_range<std::int64_t>(value.get<std::uint64_t>())) {
    return std::nullopt;
  }
  return value.get<std::int64_t>();
}

}  // namespace qlm_base
