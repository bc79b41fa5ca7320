// Typed records to and from JSON, each described once by a table of its fields. Pure; any thread.
//
//   template <> struct JsonRecord<Port> {
//     static constexpr std::string_view name = "Port";
//     static constexpr std::tuple fields{required("number", &Port::number), defaulted("open", &Port::open)};
//   };
//
// A record is written as an object. It is read from an object, whose unknown keys are skipped, or
// from an array of its values in order.
#pragma once

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <concepts>
#include <expected>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-base/id.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/text/text.h"

namespace qlm_base {

// Specialise one of these for each type. `JsonRecord` has `name` and `fields`. `JsonEnum` has
// `names`, pairs of a value and its spelling. `JsonForm` has `read` and `write`.
template <typename T>
struct JsonRecord;
template <typename T>
struct JsonEnum;
template <typename T>
struct JsonForm;

// A value that is valid JSON but not of the shape asked for.
class JsonShapeError : public Error {
 public:
  explicit JsonShapeError(const std::string& fault) : Error(ErrorKind::corrupt, fault) {}

  [[nodiscard]] static JsonShapeError wrong_type(const Json& found, std::string_view expected);
  [[nodiscard]] static JsonShapeError wrong_value(const Json& found, std::string_view expected);
  [[nodiscard]] static JsonShapeError wrong_length(const Json& found, std::string_view expected);
};

enum class Presence {
  required,
  // Null, or absent from an object, means none.
  nullable,
  // The same, and none is not written at all.
  sparse,
  // Absent, also from the end of an array, it keeps the record's default.
  defaulted,
};

template <typename Record, typename Value>
struct JsonField {
  std::string_view key;
  Value Record::* member;
  Presence presence;
  // A key that is read when `key` is absent.
  std::string_view alias{};

  [[nodiscard]] constexpr JsonField or_named(std::string_view other) const { return {key, member, presence, other}; }
};

template <typename Record, typename Value>
constexpr auto required(std::string_view key, Value Record::* member) {
  return JsonField{key, member, Presence::required};
}
template <typename Record, typename Value>
constexpr auto nullable(std::string_view key, Value Record::* member) {
  return JsonField{key, member, Presence::nullable};
}
template <typename Record, typename Value>
constexpr auto sparse(std::string_view key, Value Record::* member) {
  return JsonField{key, member, Presence::sparse};
}
template <typename Record, typename Value>
constexpr auto defaulted(std::string_view key, Value Record::* member) {
  return JsonField{key, member, Presence::defaulted};
}

// Throws JsonShapeError.
template <typename T>
[[nodiscard]] T read_json(const Json& json) {
  return JsonForm<T>::read(json);
}

template <typename T>
[[nodiscard]] Json write_json(const T& value) {
  return JsonForm<T>::write(value);
}

// The value that a text holds, or what is wrong with its syntax or its shape.
template <typename T>
[[nodiscard]] std::expected<T, std::string> parse_json_as(std::string_view text) {
  const auto json = parse_json(text);
  if (!json) return std::unexpected(json.error());
  try {
    return read_json<T>(*json);
  } catch (const JsonShapeError& error) {
    return std::unexpected(error.what());
  }
}

template <>
struct JsonForm<bool> {
  static bool read(const Json& json);
  static Json write(bool value) { return value; }
};

template <>
struct JsonForm<std::string> {
  static std::string read(const Json& json);
  static Json write(const std::string& value) { return value; }
};

template <std::integral T>
struct JsonForm<T> {
  static T read(const Json& json) {
    if (const auto value = as_u64(json); value && std::in_range<T>(*value)) return static_cast<T>(*value);
    if (const auto value = as_i64(json); value && std::in_range<T>(*value)) return static_cast<T>(*value);
    const std::string width = fmt::format("{}{}", std::signed_integral<T> ? 'i' : 'u', sizeof(T) * 8);
    throw json.is_number_integer() ? JsonShapeError::wrong_value(json, width) : JsonShapeError::wrong_type(json, width);
  }
  static Json write(T value) { return value; }
};

// None is spelt null, never 0.
template <typename Tag>
struct JsonForm<Id<Tag>> {
  static Id<Tag> read(const Json& json) {
    const Id<Tag> id{read_json<std::uint64_t>(json)};
    if (!id) throw JsonShapeError::wrong_value(json, "a nonzero u64");
    return id;
  }
  static Json write(Id<Tag> id) { return id ? Json(id.value) : Json(); }
};

template <typename T>
struct JsonForm<std::optional<T>> {
  static std::optional<T> read(const Json& json) {
    return json.is_null() ? std::nullopt : std::optional(read_json<T>(json));
  }
  static Json write(const std::optional<T>& value) { return value ? write_json(*value) : Json(); }
};

template <typename T>
struct JsonForm<std::vector<T>> {
  static std::vector<T> read(const Json& json) {
    if (!json.is_array()) throw JsonShapeError::wrong_type(json, "a sequence");
    std::vector<T> values;
    for (const Json& element : json) values.push_back(read_json<T>(element));
    return values;
  }
  static Json write(const std::vector<T>& values) {
    Json json = Json::array();
    for (const T& value : values) json.push_back(write_json(value));
    return json;
  }
};

template <typename T, std::size_t Size>
struct JsonForm<std::array<T, Size>> {
  static std::array<T, Size> read(const Json& json) {
    const auto elements = read_json<std::vector<T>>(json);
    if (elements.size() != Size) throw JsonShapeError::wrong_length(json, fmt::format("an array of length {}", Size));
    std::array<T, Size> values{};
    std::ranges::copy(elements, values.begin());
    return values;
  }
  static Json write(const std::array<T, Size>& values) { return write_json(std::vector(values.begin(), values.end())); }
};

template <typename T>
  requires requires { JsonEnum<T>::names; }
struct JsonForm<T> {
  static T read(const Json& json) {
    const auto spelling = read_json<std::string>(json);
    for (const auto& [value, name] : JsonEnum<T>::names) {
      if (name == spelling) return value;
    }
    throw JsonShapeError(fmt::format("unknown variant `{}`, expected one of `{}`", spelling,
                                     join(std::views::values(JsonEnum<T>::names), "`, `")));
  }
  static Json write(T wanted) {
    for (const auto& [value, name] : JsonEnum<T>::names) {
      if (value == wanted) return name;
    }
    throw Error(ErrorKind::internal, "an enumeration value has no JSON spelling");
  }
};

template <typename T>
  requires requires { JsonRecord<T>::fields; }
struct JsonForm<T> {
  static T read(const Json& json) {
    if (!json.is_object() && !json.is_array()) throw JsonShapeError::wrong_type(json, description());
    if (json.is_array() && json.size() > field_count) throw JsonShapeError("trailing characters");
    T record{};
    std::size_t position = 0;
    for_each_field([&]<typename Value>(const JsonField<T, Value>& field) {
      const Json* value = json.is_object() ? by_key(json, field) : by_position(json, position++, field.presence);
      const bool means_none = field.presence == Presence::nullable || field.presence == Presence::sparse;
      if (value != nullptr && !(means_none && value->is_null())) record.*field.member = read_json<Value>(*value);
    });
    return record;
  }

  static Json write(const T& record) {
    Json json = Json::object();
    for_each_field([&](const auto& field) {
      Json value = write_json(record.*field.member);
      if (field.presence != Presence::sparse || !value.is_null()) json[std::string(field.key)] = std::move(value);
    });
    return json;
  }

 private:
  static constexpr std::size_t field_count = std::tuple_size_v<decltype(JsonRecord<T>::fields)>;

  static std::string description() { return fmt::format("struct {}", JsonRecord<T>::name); }

  static void for_each_field(auto use) {
    std::apply([&](const auto&... field) { (use(field), ...); }, JsonRecord<T>::fields);
  }

  static const Json* by_key(const Json& object, const auto& field) {
    auto found = object.find(std::string(field.key));
    if (found == object.end() && !field.alias.empty()) found = object.find(std::string(field.alias));
    if (found != object.end()) return &*found;
    if (field.presence == Presence::required) throw JsonShapeError(fmt::format("missing field `{}`", field.key));
    return nullptr;
  }

  static const Json* by_position(const Json& array, std::size_t position, Presence presence) {
    if (position < array.size()) return &array[position];
    if (presence == Presence::defaulted) return nullptr;
    throw JsonShapeError::wrong_length(array, fmt::format("{} with {} elements", description(), field_count));
  }
};

}  // namespace qlm_base
