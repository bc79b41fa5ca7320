// What the door's catalogue tells an assistant of each tool: the JSON Schema of its arguments,
// made afresh from the request's message and the schema's own comments, and its description.
// Any thread.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace qlm_net::codec {

// Messages this deep or deeper are described only as some object.
inline constexpr int described_depth = 8;
// How many characters of a comment stand in for a missing description.
inline constexpr std::size_t comment_limit = 1000;

// The schema's leading comments, normalised to single spaces, by full name.
class Comments {
 public:
  [[nodiscard]] static Comments from(const google::protobuf::FileDescriptorSet& set);
  // The descriptor set the program carries, read once.
  [[nodiscard]] static const Comments& embedded();

  [[nodiscard]] std::optional<std::string> for_field(const google::protobuf::FieldDescriptor& field) const;
  [[nodiscard]] std::optional<std::string> for_message(const google::protobuf::Descriptor& message) const;

  // Splits at white space and joins the pieces with one space; empty when nothing is left.
  [[nodiscard]] static std::string normalise(std::string_view comment);

 private:
  std::map<std::string, std::string, std::less<>> messages_;
  std::map<std::string, std::string, std::less<>> fields_;
};

[[nodiscard]] nlohmann::json message_schema(const google::protobuf::Descriptor& message,
                                            const Comments& comments, int depth);
[[nodiscard]] nlohmann::json kind_schema(const google::protobuf::FieldDescriptor& field,
                                         const Comments& comments, int depth);

// The catalogue entry of the request arm named `tool`: its name, description and input schema;
// nothing when no arm has that name.
[[nodiscard]] std::optional<nlohmann::json> tool_entry(std::string_view tool, const Comments& comments);

}  // namespace qlm_net::codec
