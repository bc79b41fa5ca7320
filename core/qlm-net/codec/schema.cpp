/*
 * Builds a tool's catalogue entry from protobuf descriptors and the comments of the schema they
 * came from. Comments are gathered first, by walking each file's messages and matching their
 * positions to source locations, and are stored under full names. tool_entry then finds the
 * request arm, picks a description and asks message_schema for the arguments. message_schema and
 * kind_schema call each other, passing a depth that ends the recursion for messages that contain
 * themselves.
 */
#include "core/qlm-net/codec/schema.h"

#include <algorithm>
#include <vector>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-net/codec/descriptions.h"
#include "core/qlm-proto/messages.h"
#include "embedded/schema.h"

namespace qlm_net::codec {
namespace {

namespace gp = google::protobuf;
using nlohmann::json;

using Path = std::vector<int>;

// A source location names its element by a path of field numbers and indexes in turn. With these
// tags, {4, 0, 2, 1} is the second field of the file's first message.
constexpr int message_type_tag = gp::FileDescriptorProto::kMessageTypeFieldNumber;
constexpr int field_tag = gp::DescriptorProto::kFieldFieldNumber;
constexpr int nested_tag = gp::DescriptorProto::kNestedTypeFieldNumber;

}  // namespace

// Letters collect in `word`, and flush writes a space only between two words, so the result has
// none at either end and runs of white space shrink to one.
std::string Comments::normalise(std::string_view comment) {
  std::string out;
  std::string word;
  const auto flush = [&] {
    if (word.empty()) return;
    if (!out.empty()) out += ' ';
    out += word;
    word.clear();
  };
  for (std::size_t at = 0; at < comment.size();) {
    // Whole code points are read because white space can take several bytes, as the no-break space
    // does in UTF-8.
    const auto point = qlm_base::code_point_at(comment, at);
    const std::string_view bytes = comment.substr(at, point.size);
    if (qlm_base::is_whitespace(point.value)) {
      flush();
    } else {
      word += bytes;
    }
    // A size of 0 would leave the position unchanged and the loop would not end, so it moves at
    // least one byte.
    at += point.size == 0 ? 1 : point.size;
  }
  flush();
  return out;
}

Comments Comments::from(const gp::FileDescriptorSet& set) {
  Comments comments;
  for (const gp::FileDescriptorProto& file : set.file()) {
    // Paths count from the start of their own file, so two files can hold the same path; one map
    // for the whole set would mix them up.
    std::map<Path, std::string> by_path;
    for (const auto& location : file.source_code_info().location()) {
      std::string text = normalise(location.leading_comments());
      if (text.empty()) continue;
      by_path[Path(location.path().begin(), location.path().end())] = std::move(text);
    }
    // The explicit `self` parameter lets the lambda call itself for nested messages.
    const auto walk = [&](this const auto& self, const gp::DescriptorProto& message, const Path& path,
                          const std::string& prefix) -> void {
      // The name must equal the descriptor's full_name(), by which for_field and for_message look
      // it up. Package t, message M and field a give "t.M" and "t.M.a".
      const std::string name = prefix.empty() ? message.name() : prefix + "." + message.name();
      if (const auto found = by_path.find(path); found != by_path.end())
        comments.messages_[name] = found->second;
      // The path holds the field's position in the declaration, not its field number.
      for (int k = 0; k < message.field_size(); ++k) {
        Path field_path = path;
        field_path.insert(field_path.end(), {field_tag, k});
        if (const auto found = by_path.find(field_path); found != by_path.end()) {
          comments.fields_[name + "." + message.field(k).name()] = found->second;
        }
      }
      for (int k = 0; k < message.nested_type_size(); ++k) {
        Path nested_path = path;
        nested_path.insert(nested_path.end(), {nested_tag, k});
        self(message.nested_type(k), nested_path, name);
      }
    };
    for (int i = 0; i < file.message_type_size(); ++i)
      walk(file.message_type(i), {message_type_tag, i}, file.package());
  }
  return comments;
}

const Comments& Comments::embedded() {
  // A static local is initialised once even when several threads arrive together. When no embedded
  // schema is found the set stays empty, and each lookup then answers nothing.
  static const Comments comments = [] {
    gp::FileDescriptorSet set;
    const auto bytes = qlm_embedded::schema().find("schema.binpb");
    if (bytes) (void)set.ParseFromArray(bytes->data(), static_cast<int>(bytes->size()));
    return from(set);
  }();
  return comments;
}

std::optional<std::string> Comments::for_field(const gp::FieldDescriptor& field) const {
  const auto found = fields_.find(field.full_name());
  return found == fields_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> Comments::for_message(const gp::Descriptor& message) const {
  const auto found = messages_.find(message.full_name());
  return found == messages_.end() ? std::nullopt : std::optional(found->second);
}

json message_schema(const gp::Descriptor& message, const Comments& comments, int depth) {
  // Without this stop, a playlist group whose items can themselves be groups would recurse for
  // ever.
  if (depth >= described_depth) return {{"type", "object"}};
  std::vector<const gp::FieldDescriptor*> fields;
  for (int i = 0; i < message.field_count(); ++i) fields.push_back(message.field(i));
  std::ranges::sort(fields, {}, &gp::FieldDescriptor::number);
  json properties = json::object();
  for (const gp::FieldDescriptor* field : fields) {
    // A playlist item's header is the engine's to fill; no input carries it.
    if (message.full_name() == "quillmere.domain.PlaylistItem" && field->name() == "header") continue;
    json property;
    // Protobuf also reports a map field as repeated, so this test has to come first, or a map
    // would be described as an array of entries.
    if (field->is_map()) {
      const gp::FieldDescriptor* value = field->message_type()->FindFieldByName("value");
      property = {
          {"type", "object"},
          {"additionalProperties", value != nullptr ? kind_schema(*value, comments, depth) : json::object()}};
    } else if (field->is_repeated()) {
      property = {{"type", "array"}, {"items", kind_schema(*field, comments, depth)}};
    } else {
      property = kind_schema(*field, comments, depth);
    }
    if (auto comment = comments.for_field(*field)) property["description"] = std::move(*comment);
    properties[std::string(field->name())] = std::move(property);
  }
  return {{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
}

// Describes one value of the field and ignores repetition, which message_schema has already
// wrapped in an array or a map.
json kind_schema(const gp::FieldDescriptor& field, const Comments& comments, int depth) {
  using T = gp::FieldDescriptor;
  switch (field.type()) {
    case T::TYPE_DOUBLE:
    case T::TYPE_FLOAT: return {{"type", "number"}};
    case T::TYPE_INT32:
    case T::TYPE_SINT32:
    case T::TYPE_SFIXED32:
    case T::TYPE_UINT32:
    case T::TYPE_FIXED32: return {{"type", "integer"}};
    // 64-bit numbers travel as decimal strings, as the JSON mapping writes them.
    case T::TYPE_INT64:
    case T::TYPE_SINT64:
    // The signed pattern allows a leading minus and the unsigned one below does not, so "-5" fits
    // an int64 but not a uint64.
    case T::TYPE_SFIXED64: return {{"type", "string"}, {"pattern", "^-?[0-9]+$"}};
    case T::TYPE_UINT64:
    case T::TYPE_FIXED64: return {{"type", "string"}, {"pattern", "^[0-9]+$"}};
    case T::TYPE_BOOL: return {{"type", "boolean"}};
    case T::TYPE_STRING: return {{"type", "string"}};
    case T::TYPE_BYTES: return {{"type", "string"}, {"contentEncoding", "base64"}};
    case T::TYPE_ENUM: {
      const gp::EnumDescriptor& kind = *field.enum_type();
      std::vector<const gp::EnumValueDescriptor*> values;
      for (int i = 0; i < kind.value_count(); ++i) values.push_back(kind.value(i));
      // Enum aliases share a number, and the stable sort keeps those in their declared order.
      std::ranges::stable_sort(values, {}, &gp::EnumValueDescriptor::number);
      json names = json::array();
      for (const auto* value : values) names.push_back(std::string(value->name()));
      return {{"type", "string"}, {"enum", std::move(names)}};
    }
    case T::TYPE_MESSAGE:
    // Depth grows only here, once for each message entered; lists and maps pass it on unchanged.
    case T::TYPE_GROUP: return message_schema(*field.message_type(), comments, depth + 1);
  }
  // Every field type returns above. An empty schema, which accepts anything, remains for a value
  // outside the enumeration.
  return json::object();
}

std::optional<json> tool_entry(std::string_view tool, const Comments& comments) {
  const gp::Descriptor& request = *pb::Request::descriptor();
  const gp::FieldDescriptor* arm = request.FindFieldByName(std::string(tool));
  // A field of the request that lies outside the `kind` oneof is no tool, even though
  // FindFieldByName finds it. The null tests come before the uses they guard.
  if (arm == nullptr || arm->containing_oneof() == nullptr || arm->containing_oneof()->name() != "kind" ||
      arm->message_type() == nullptr) {
    return std::nullopt;
  }
  const auto cut = [](const std::string& text) {
    return std::string(qlm_base::first_characters(text, comment_limit));
  };
  std::string description;
  // The hand-written text wins and is used whole. Next come the arm's comment and then its
  // message's comment, each cut to comment_limit characters, and last the bare tool name, so the
  // description is not left out.
  if (auto text = descriptions::tool_description(tool)) {
    description = std::move(*text);
  } else if (auto comment = comments.for_field(*arm)) {
    description = cut(*comment);
  } else if (auto message_comment = comments.for_message(*arm->message_type())) {
    description = cut(*message_comment);
  } else {
    description = std::string(tool);
  }
  return json{{"name", std::string(tool)},
              {"description", std::move(description)},
              {"inputSchema", message_schema(*arm->message_type(), comments, 0)}};
}

}  // namespace qlm_net::codec
