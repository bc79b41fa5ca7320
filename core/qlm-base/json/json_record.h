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
#include <exception>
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
#include "core/qlm-base/json/json_reader.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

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

// The value that a text holds, or what is wrong with its syntax or its shape. Records, sequences
// and texts are read straight from the text, with no tree between; the answer, and every
// refusal, is the same as reading the tree that `parse_json` makes.
template <typename T>
[[nodiscard]] std::expected<T, std::string> parse_json_as(std::string_view text);

template <>
struct JsonForm<bool> {
  static bool read(const Json& json);
  static Json write(bool value) { return value; }
};

// The forms that a reader fills straight from the text (see json_stream below).
struct StreamedJsonForm {};

template <>
struct JsonForm<std::string> : StreamedJsonForm {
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
struct JsonForm<std::vector<T>> : StreamedJsonForm {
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
struct JsonForm<T> : StreamedJsonForm {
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

// Reading a value straight from the text. A value of the wrong shape does not stop the reading:
// its fault is kept, and raised only once the whole text has proved well formed, so that a syntax
// fault anywhere wins, as it does when the tree is read. Within a record the first fault in the
// order of its fields wins, and within a sequence the first element's, as they do there too.
namespace json_stream {

using Fault = std::exception_ptr;

template <typename T>
Fault read(JsonReader& in, T& out, int depth, bool fresh = false);

// A value that is read as a tree and then by its form: those with no form of this kind, and any
// value whose first byte already shows the wrong shape, so that its refusal reads the same.
template <typename T>
Fault through_tree(JsonReader& in, T& out, int depth) {
  const Json json = in.value(depth);
  try {
    out = read_json<T>(json);
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

template <typename T>
constexpr std::size_t field_count = std::tuple_size_v<decltype(JsonRecord<T>::fields)>;

template <typename T>
consteval bool has_alias() {
  return std::apply([](const auto&... field) { return (!field.alias.empty() || ...); }, JsonRecord<T>::fields);
}

template <typename T>
constexpr auto field_keys =
    std::apply([](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.key...}; },
               JsonRecord<T>::fields);

// The field a key names, or -1. Writers mostly keep the fields' order, so the one after the last
// is tried first.
template <typename T>
int field_index(std::string_view key, int after) {
  const auto& keys = field_keys<T>;
  const auto next = static_cast<std::size_t>(after + 1);
  if (next < keys.size() && keys[next] == key) return static_cast<int>(next);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

template <typename T, typename Value>
Fault read_member(JsonReader& in, T& record, const JsonField<T, Value>& field, int depth) {
  const bool means_none = field.presence == Presence::nullable || field.presence == Presence::sparse;
  if (means_none && in.begin_value(depth) == 'n') {
    (void)in.value(depth);  // null, or a syntax fault
    return nullptr;
  }
  return read(in, record.*field.member, depth);
}

template <typename T>
Fault read_field(JsonReader& in, T& record, std::size_t index, int depth) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    Fault fault;
    (void)((I == index ? (fault = read_member(in, record, std::get<I>(JsonRecord<T>::fields), depth), true) : false) ||
           ...);
    return fault;
  }(std::make_index_sequence<field_count<T>>());
}

// The fault that reading the fields in order meets first: a field's own, or one that is missing.
template <typename T>
Fault first_fault(const std::array<Fault, field_count<T>>& faults, auto missing) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    Fault first;
    (void)((first = faults[I] ? faults[I] : missing(I, std::get<I>(JsonRecord<T>::fields).presence,
                                                    std::get<I>(JsonRecord<T>::fields).key),
            first != nullptr) ||
           ...);
    return first;
  }(std::make_index_sequence<field_count<T>>());
}

template <typename T>
Fault read_object(JsonReader& in, T& record, int depth) {
  std::array<Fault, field_count<T>> faults{};
  std::array<bool, field_count<T>> present{};
  // Keys that name no field are passed over, and checked for repeats among themselves.
  std::optional<JsonKeys> others;
  std::string scratch;
  int last = -1;
  if (in.object_begin()) {
    do {
      const std::string_view key = in.key_view(scratch, depth);
      const int index = field_index<T>(key, last);
      if (index >= 0) last = index;
      if (index < 0) {
        if (!others) others.emplace();
        others->add(std::string(key));
      } else if (present[index]) {
        JsonReader::repeated(key);
      } else {
        present[index] = true;
      }
      in.colon();
      if (index < 0) {
        in.skip(depth + 1);
      } else {
        faults[index] = read_field(in, record, static_cast<std::size_t>(index), depth + 1);
      }
    } while (in.object_more());
  }
  return first_fault<T>(faults, [&](std::size_t index, Presence presence, std::string_view name) -> Fault {
    if (present[index] || presence != Presence::required) return nullptr;
    return std::make_exception_ptr(JsonShapeError(fmt::format("missing field `{}`", name)));
  });
}

template <typename T>
Fault read_positions(JsonReader& in, T& record, int depth) {
  std::array<Fault, field_count<T>> faults{};
  std::size_t count = 0;
  if (in.array_begin()) {
    do {
      if (count < field_count<T>) {
        faults[count] = read_field(in, record, count, depth + 1);
      } else {
        in.skip(depth + 1);
      }
      ++count;
    } while (in.array_more());
  }
  if (count > field_count<T>) return std::make_exception_ptr(JsonShapeError("trailing characters"));
  return first_fault<T>(faults, [&](std::size_t index, Presence presence, std::string_view) -> Fault {
    if (index < count || presence == Presence::defaulted) return nullptr;
    return std::make_exception_ptr(JsonShapeError(fmt::format("invalid length {}, expected struct {} with {} elements",
                                                              count, JsonRecord<T>::name, field_count<T>)));
  });
}

template <typename E>
Fault read_sequence(JsonReader& in, std::vector<E>& out, int depth) {
  out.clear();
  Fault fault;
  if (!in.array_begin()) return nullptr;
  do {
    if (fault) {
      in.skip(depth + 1);
    } else if constexpr (std::default_initializable<E>) {
      fault = read(in, out.emplace_back(), depth + 1, /*fresh=*/true);
      if (fault) out.pop_back();
    } else {
      const Json json = in.value(depth + 1);
      try {
        out.push_back(read_json<E>(json));
      } catch (...) {
        fault = std::current_exception();
      }
    }
  } while (in.array_more());
  return fault;
}

template <typename T>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<std::vector<E>> : std::true_type {};

template <typename T>
concept Streamed = std::derived_from<JsonForm<T>, StreamedJsonForm> && std::default_initializable<T>;

// `fresh` says that `out` was made just now, so that a record need not be made afresh.
template <typename T>
Fault read(JsonReader& in, T& out, int depth, bool fresh) {
  if constexpr (Streamed<T>) {
    const char first = in.begin_value(depth);
    if constexpr (std::same_as<T, std::string>) {
      if (first == '"') {
        in.string_into(out);
        return nullptr;
      }
    } else if constexpr (IsVector<T>::value) {
      if (first == '[') return read_sequence(in, out, depth);
    } else if constexpr (!has_alias<T>()) {
      if (first == '{' || first == '[') {
        if (!fresh) out = T{};
        return first == '{' ? read_object(in, out, depth) : read_positions(in, out, depth);
      }
    }
  }
  return through_tree(in, out, depth);
}

}  // namespace json_stream

template <typename T>
std::expected<T, std::string> parse_json_as(std::string_view text) {
  if constexpr (json_stream::Streamed<T>) {
    // A NUL is never part of a document.
    if (text.contains('\0')) return std::unexpected("unexpected NUL character");
    T value{};
    json_stream::Fault fault;
    try {
      JsonReader in(text);
      fault = json_stream::read(in, value, 0, /*fresh=*/true);
      in.finish();
    } catch (const JsonSyntaxError& refusal) {
      return std::unexpected(clean_utf8(refusal.reason));
    }
    if (!fault) return value;
    try {
      std::rethrow_exception(fault);
    } catch (const JsonShapeError& error) {
      return std::unexpected(error.what());
    }
  } else {
    const auto json = parse_json(text);
    if (!json) return std::unexpected(json.error());
    try {
      return read_json<T>(*json);
    } catch (const JsonShapeError& error) {
      return std::unexpected(error.what());
    }
  }
}

}  // namespace qlm_base
