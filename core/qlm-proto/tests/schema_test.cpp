// The schema as the program carries it: the descriptor set that the assistant's tools and the
// collection archives read.
#include "embedded/schema.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <set>

#include "core/qlm-proto/messages.h"

namespace qlm_proto {
namespace {

using google::protobuf::DescriptorProto;
using google::protobuf::FileDescriptorSet;

FileDescriptorSet embedded_schema() {
  FileDescriptorSet set;
  const auto bytes = qlm_embedded::schema().find("schema.binpb");
  EXPECT_TRUE(bytes && set.ParseFromArray(bytes->data(), static_cast<int>(bytes->size())));
  return set;
}

// Every field says what it is for, in the comment above it, since an assistant reads these.
TEST(Schema, EveryFieldCarriesItsOwnComment) {
  const FileDescriptorSet set = embedded_schema();
  std::set<std::string> files;
  std::vector<std::string> silent;
  for (const auto& file : set.file()) {
    files.insert(file.name());
    std::map<std::vector<int>, const google::protobuf::SourceCodeInfo::Location*> locations;
    for (const auto& location : file.source_code_info().location()) {
      locations[{location.path().begin(), location.path().end()}] = &location;
    }
    const auto walk = [&](this const auto& self, const DescriptorProto& message, std::vector<int> path,
                          const std::string& name) -> void {
      // A map's entry message is made by the compiler and cannot carry comments.
      if (message.options().map_entry()) return;
      for (int index = 0; index < message.field_size(); ++index) {
        auto field_path = path;
        field_path.insert(field_path.end(), {DescriptorProto::kFieldFieldNumber, index});
        const auto found = locations.find(field_path);
        if (found == locations.end() || found->second->leading_comments().empty()) {
          silent.push_back(name + "." + message.field(index).name());
        }
      }
      for (int index = 0; index < message.nested_type_size(); ++index) {
        auto nested_path = path;
        nested_path.insert(nested_path.end(), {DescriptorProto::kNestedTypeFieldNumber, index});
        self(message.nested_type(index), nested_path, name + "." + message.nested_type(index).name());
      }
    };
    for (int index = 0; index < file.message_type_size(); ++index) {
      walk(file.message_type(index), {google::protobuf::FileDescriptorProto::kMessageTypeFieldNumber, index},
           file.message_type(index).name());
    }
  }
  EXPECT_EQ(files,
            (std::set<std::string>{"commands.proto", "document.proto", "domain.proto", "events.proto"}));
  EXPECT_TRUE(silent.empty()) << silent.size() << " fields without a comment, the first " << silent.front();
}

// Each request kind has one tag and one name on both envelopes, and its answer is named after it.
TEST(Schema, RequestAndResponseArmsArePaired) {
  const auto* request = pb::Request::descriptor()->FindOneofByName("kind");
  const auto* response = pb::Response::descriptor()->FindOneofByName("kind");
  // The published kinds, and the two that link this computer to a church's server and forget it.
  ASSERT_EQ(request->field_count(), 198);
  ASSERT_EQ(response->field_count(), request->field_count());
  for (int index = 0; index < request->field_count(); ++index) {
    const auto* asked = request->field(index);
    const auto* answered = pb::Response::descriptor()->FindFieldByNumber(asked->number());
    ASSERT_NE(answered, nullptr) << asked->name();
    EXPECT_EQ(answered->name(), asked->name());
    EXPECT_EQ(answered->containing_oneof(), response);
    std::string stem = asked->message_type()->name();
    stem.resize(stem.size() - std::string_view("Request").size());
    EXPECT_EQ(answered->message_type()->name(), stem + "Response");
  }
  for (const int tag : {111, 112, 113, 184}) {
    EXPECT_TRUE(pb::Request::descriptor()->IsReservedNumber(tag)) << tag;
    EXPECT_TRUE(pb::Response::descriptor()->IsReservedNumber(tag)) << tag;
  }
  EXPECT_TRUE(pb::Event::descriptor()->IsReservedNumber(22));
}

}  // namespace
}  // namespace qlm_proto
