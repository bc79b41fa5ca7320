/*
 * Checks that the capability table, the descriptions and the request's arms agree on tool names,
 * and that catalogue entries come out as expected. Most tests read the embedded schema through
 * tool_entry. The last builds a small descriptor set by hand, so that it controls exactly which
 * comments exist and where.
 */
#include <gmock/gmock.h>

#include <set>

#include "core/qlm-net/capability/capability.h"
#include "core/qlm-net/codec/descriptions.h"
#include "core/qlm-net/codec/schema.h"
#include "core/qlm-proto/messages.h"

namespace qlm_test {
namespace {

namespace gp = google::protobuf;
using nlohmann::json;
using namespace qlm_net;

// A missing entry is recorded as a failure and yields null JSON, so the empty optional is not
// dereferenced.
json input_schema(std::string_view tool) {
  const auto entry = codec::tool_entry(tool, codec::Comments::embedded());
  EXPECT_TRUE(entry.has_value()) << tool;
  return entry ? (*entry)["inputSchema"] : json();
}

// Every tool the door can offer has its text, and the texts name nothing else; both match the
// request's arms.
TEST(ToolDescriptions, CoverExactlyTheToolsThatCanBeOfferedAndEachIsAnArm) {
  const gp::OneofDescriptor& arms = *pb::Request::descriptor()->FindOneofByName("kind");
  std::set<std::string> arm_names;
  for (int i = 0; i < arms.field_count(); ++i) arm_names.emplace(arms.field(i)->name());

  std::set<std::string> table_names;
  std::set<std::string> offered;
  for (const capability::Row& row : capability::capability_table()) {
    table_names.emplace(row.name);
    if (row.permission != capability::not_offered) offered.emplace(row.name);
  }
  // The table must hold every arm, including those not offered, so a new kind of request cannot be
  // added without choosing its class.
  EXPECT_EQ(table_names, arm_names);

  std::set<std::string> described;
  std::string_view previous;
  for (const auto& entry : codec::descriptions::table()) {
    // Strictly less also rules out a repeated name, and starting from an empty string rules out an
    // empty first name.
    EXPECT_LT(previous, entry.name) << "out of order";
    previous = entry.name;
    EXPECT_FALSE(entry.text.empty()) << entry.name;
    described.emplace(entry.name);
  }
  EXPECT_EQ(described.size(), 77U);
  // Equality works both ways: an offered tool without a text fails, and so does a text for a tool
  // that is not offered.
  EXPECT_EQ(described, offered);
  for (const std::string_view tool : capability::frame_tools()) {
    EXPECT_TRUE(offered.contains(std::string(tool))) << tool;
  }
  EXPECT_EQ(capability::frame_tools().size(), 15U);
}

TEST(ToolDescriptions, AddTheFrameSentenceOnlyWhereAPictureFollows) {
  // go_to is among the frame tools and get_live_state is not, so the two cases cover both
  // branches, including the single space before the sentence.
  EXPECT_EQ(codec::descriptions::tool_description("go_to"),
            std::string(*codec::descriptions::description_of("go_to")) + " " +
                std::string(codec::descriptions::frame_sentence));
  EXPECT_EQ(codec::descriptions::tool_description("get_live_state"),
            std::string(*codec::descriptions::description_of("get_live_state")));
  EXPECT_EQ(codec::descriptions::description_of("configure_output"), std::nullopt);
  // A name cut short by one letter must not match its neighbour in the sorted table.
  EXPECT_EQ(codec::descriptions::description_of("go_t"), std::nullopt);

  // A tool without a text of its own falls back to the schema's comments.
  const auto fallback = codec::tool_entry("configure_output", codec::Comments::embedded());
  ASSERT_TRUE(fallback.has_value());
  EXPECT_FALSE((*fallback)["description"].get<std::string>().empty());
  // tool_entry falls back to the tool's own name last of all, so a different text proves that a
  // comment was found.
  EXPECT_NE((*fallback)["description"], "configure_output");
  EXPECT_EQ(codec::tool_entry("seq", codec::Comments::embedded()), std::nullopt);
  // Arms are found by their schema name, so the camel-case spelling gives nothing.
  EXPECT_EQ(codec::tool_entry("getSong", codec::Comments::embedded()), std::nullopt);
}

TEST(ToolSchemas, DescribeTheArgumentsFromTheRequestMessage) {
  // nlohmann's json keeps object keys in alphabetical order, which makes comparing the whole dump
  // dependable.
  EXPECT_EQ(input_schema("get_song").dump(),
            R"({"additionalProperties":false,"properties":{"song":{"description":"Id of the song.",)"
            R"("pattern":"^[0-9]+$","type":"string"}},"type":"object"})");

  const json transport = input_schema("media_transport")["properties"];
  EXPECT_EQ(transport["layer"]["type"], "string");
  EXPECT_EQ(transport["layer"]["enum"][0], "LAYER_KIND_UNSPECIFIED");
  EXPECT_EQ(transport["playing"]["type"], "boolean");
  EXPECT_EQ(transport["slide_audio"]["type"], "boolean");
  // A relative seek may go backwards and so takes a minus sign, while the two absolute positions
  // do not.
  EXPECT_EQ(transport["seek_by_ns"]["pattern"], "^-?[0-9]+$");
  EXPECT_EQ(transport["seek_to_ns"]["pattern"], "^[0-9]+$");
  EXPECT_EQ(transport["seek_to_remaining_ns"]["pattern"], "^[0-9]+$");
  EXPECT_FALSE(input_schema("media_transport").contains("oneOf"));

  // Groups hold items down to the depth where any object will do, and no item offers its header.
  json item = input_schema("upsert_playlist")["properties"]["playlist"]["properties"]["items"]["items"];
  // The arguments are depth 0, the playlist 1 and its items 2. Each step through a group adds one
  // for the group and one for its items, so full items appear at 2, 4 and 6.
  for (int depth = 2; depth < codec::described_depth; depth += 2) {
    ASSERT_EQ(item["additionalProperties"], false) << depth;
    EXPECT_FALSE(item["properties"].contains("header")) << depth;
    EXPECT_TRUE(item["properties"].contains("song")) << depth;
    item = item["properties"]["group"]["properties"]["items"]["items"];
  }
  // At depth 8 the description stops, leaving neither properties nor additionalProperties.
  EXPECT_EQ(item, json({{"type", "object"}}));
}

TEST(ToolSchemas, ReadOnlyLeadingCommentsNormalisedToOneLine) {
  gp::FileDescriptorSet set;
  auto& file = *set.add_file();
  file.set_name("t.proto");
  file.set_package("t");
  auto& message = *file.add_message_type();
  message.set_name("M");
  for (const auto* name : {"a", "b", "c"}) {
    auto& field = *message.add_field();
    field.set_name(name);
    // The field has already been added, so the size gives numbers 1, 2 and 3.
    field.set_number(message.field_size());
    field.set_type(gp::FieldDescriptorProto::TYPE_STRING);
    field.set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
  }
  // Empty texts are left unset, so a location can carry a trailing comment alone.
  const auto locate = [&](std::vector<int> path, std::string leading, std::string trailing = "") {
    auto& location = *file.mutable_source_code_info()->add_location();
    for (const int step : path) location.add_path(step);
    if (!leading.empty()) location.set_leading_comments(leading);
    if (!trailing.empty()) location.set_trailing_comments(trailing);
  };
  locate({4, 0}, " The message.\n");
  // Line breaks, a no-break space, a tab and doubled spaces all have to become single spaces.
  locate({4, 0, 2, 0}, " First line\n continued\u00a0here\n  and\tthere.\n");
  locate({4, 0, 2, 1}, "", " only after it\n");
  // A comment of white space alone normalises to nothing and must count as absent.
  locate({4, 0, 2, 2}, " \n  \n");

  gp::DescriptorPool pool;
  // Comments are read from the raw set, but lookups take built descriptors, so the same file is
  // also built in a pool. The pool owns those descriptors and must outlive their use.
  const gp::FileDescriptor* built = pool.BuildFile(file);
  ASSERT_NE(built, nullptr);
  const codec::Comments comments = codec::Comments::from(set);
  const gp::Descriptor& m = *built->message_type(0);
  EXPECT_EQ(comments.for_message(m), "The message.");
  EXPECT_EQ(comments.for_field(*m.field(0)), "First line continued here and there.");
  EXPECT_EQ(comments.for_field(*m.field(1)), std::nullopt);
  EXPECT_EQ(comments.for_field(*m.field(2)), std::nullopt);
}

}  // namespace
}  // namespace qlm_test
