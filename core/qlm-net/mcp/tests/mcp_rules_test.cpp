/*
 * Pins down the door's rules without a running engine: the screening of host, origin and media
 * type, the class and approval rules, live frame sizes, the JSON-RPC answers and the call gate.
 * The handler tests that send messages use a grant of 0 and a sink that fails the test when
 * reached, so their answers are settled before any command would run. Those answers are compared
 * as whole strings, which makes key order and spacing part of what is checked.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "core/qlm-net/mcp/agent_server.h"
#include "core/qlm-net/mcp/mcp_handler.h"
#include "core/qlm-net/mcp/permission_rules.h"

namespace qlm_net::mcp {
namespace {

TEST(McpScreening, HostOriginAndMediaType) {
  struct Case {
    std::string_view text;
    bool allowed;
  };
  for (const auto& [host, allowed] : std::vector<Case>{{"127.0.0.1", true},
                                                       {"localhost:4000", true},
                                                       {"[::1]:+04000", true},
                                                       {"localhost:4001", false},
                                                       {"localhost:", false},
                                                       {"LOCALHOST", false},
                                                       {"evil.example", false},
                                                       {"127.0.0.1.evil", false}}) {
    EXPECT_EQ(host_allowed(host, 4000), allowed) << host;
  }
  // Unlike the host, an origin may carry a port other than the door's: 3000 and 7 both pass. The
  // scheme must be http, and a trailing slash or a colon without a port is refused.
  for (const auto& [origin, allowed] : std::vector<Case>{{"http://localhost:3000", true},
                                                         {"http://[::1]", true},
                                                         {"http://127.0.0.1:7", true},
                                                         {"https://localhost", false},
                                                         {"http://localhost/", false},
                                                         {"http://localhost:", false},
                                                         {"null", false},
                                                         {"", false},
                                                         {"http://evil.example", false}}) {
    EXPECT_EQ(origin_allowed(origin), allowed) << origin;
  }
  // Letter case, surrounding blanks and parameters do not matter, but the type must match whole:
  // application/json5 shares the prefix and still fails.
  for (const auto& [type, allowed] : std::vector<Case>{{"application/json", true},
                                                       {"Application/JSON; charset=utf-8", true},
                                                       {" application/json ;x=1", true},
                                                       {"text/plain", false},
                                                       {"application/json5", false},
                                                       {"", false}}) {
    EXPECT_EQ(json_media_type(type), allowed) << type;
  }
}

// Any tool name but undo builds an apply_edit request. Touching the mutable field is what sets the
// request's kind, on which the rules switch.
pb::Request with_target(pb::DocumentRef target, std::string_view tool) {
  pb::Request request;
  if (tool == "undo")
    *request.mutable_undo()->mutable_document() = target;
  else
    *request.mutable_apply_edit()->mutable_document() = target;
  return request;
}

TEST(McpPermissionRules, EditsTakeTheirClassFromTheirTargetAndUpsertsOnlyCreate) {
  pb::DocumentRef playlist;
  playlist.set_playlist(3);
  pb::DocumentRef song;
  song.set_song(4);
  pb::DocumentRef theme;
  theme.set_theme(5);
  // The tool class passed in is 8, yet the answers are 2, 3 and 0: the document decides.
  EXPECT_EQ(permission_for(with_target(playlist, "apply_edit"), 8), 2);
  EXPECT_EQ(permission_for(with_target(song, "undo"), 8), 3);
  EXPECT_EQ(permission_for(with_target(theme, "apply_edit"), 8), 0);
  EXPECT_EQ(
      by_target_refusal("undo", target_code(with_target(song, "undo"))),
      "Undoing a change to a song needs Edit songs and slides, which the operator has not turned on for the "
      "assistant.");
  EXPECT_EQ(by_target_refusal("apply_edit", 6),
            "apply_edit names no document. Name the song, show, passage or playlist it changes.");

  // The same upsert goes from its tool's class to 0 once its id is not 0, so a grant of class 3
  // lets a caller create a song but not overwrite one.
  pb::Request upsert;
  upsert.mutable_upsert_song()->mutable_song()->set_id(0);
  EXPECT_EQ(permission_for(upsert, 3), 3);
  upsert.mutable_upsert_song()->mutable_song()->set_id(42);
  EXPECT_EQ(permission_for(upsert, 3), 0);
  EXPECT_EQ(existing_upsert_id(upsert), 42U);

  EXPECT_TRUE(needs_approval("next"));
  // Exempt by its name, whereas get_song below is exempt because its class is not run_service.
  EXPECT_FALSE(needs_approval("render_live_frame"));
  EXPECT_FALSE(needs_approval("get_song"));
}

TEST(McpPermissionRules, ALiveFrameIsSizedAndHeldToTheSmallSizeWithoutThePermission) {
  struct Case {
    std::uint32_t width, height;
    std::uint32_t filled_width, filled_height;
    bool refused;
  };
  // A missing side follows from 16:9: 641 wide gives (641 * 9 + 8) / 16 = 361, and 720 high gives
  // (720 * 16 + 4) / 9 = 1280. One pixel too many on a single side is enough for a refusal, as 640
  // by 361 shows.
  for (const Case& one : std::vector<Case>{{0, 0, 640, 360, false},
                                           {0, 720, 1280, 720, true},
                                           {641, 0, 641, 361, true},
                                           {320, 0, 320, 180, false},
                                           {640, 361, 640, 361, true}}) {
    pb::Request request;
    request.mutable_render_live_frame()->set_width(one.width);
    request.mutable_render_live_frame()->set_height(one.height);
    // Copied before the first call fills in the sizes, so the call with the permission starts from
    // the same input.
    pb::Request full = request;
    EXPECT_EQ(size_live_frame(request, false).has_value(), one.refused) << one.width << "x" << one.height;
    EXPECT_EQ(request.render_live_frame().width(), one.filled_width);
    EXPECT_EQ(request.render_live_frame().height(), one.filled_height);
    EXPECT_FALSE(size_live_frame(full, true).has_value());
  }
}

// Stands where the engine would be. Reaching it records a failure, so a test that uses it also
// proves that the handler settled its messages alone.
class Unused final : public CommandSink {
 public:
  std::expected<Answer, std::string> answer_within(const pb::Request&, std::string_view, CallGate&) override {
    ADD_FAILURE() << "no call should reach the sink";
    return std::unexpected("unused");
  }
};

TEST(McpHandler, AnswersTheEnvelopeRules) {
  const McpHandler handler(std::make_shared<Unused>(), 0, {});
  struct Case {
    std::string_view body;
    unsigned status;
    std::string_view answer;
  };
  // Malformed messages get status 400, down to a tools/call without a name, while an unknown
  // method or tool gets its error with status 200. Where the message has no usable id, the error
  // carries a null one. The notification has no id and is owed no answer, hence 202 and an empty
  // body.
  for (const Case& one : std::vector<Case>{
           {"", 400, R"({"error":{"code":-32700,"message":"parse error"},"id":null,"jsonrpc":"2.0"})"},
           {"{} x", 400, R"({"error":{"code":-32700,"message":"parse error"},"id":null,"jsonrpc":"2.0"})"},
           {"{}\n", 400,
            R"({"error":{"code":-32600,"message":"invalid request"},"id":null,"jsonrpc":"2.0"})"},
           {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", 400,
            R"({"error":{"code":-32600,"message":"invalid request"},"id":null,"jsonrpc":"2.0"})"},
           {R"({"jsonrpc":"2.0","id":7,"method":"ping"})", 200, R"({"id":7,"jsonrpc":"2.0","result":{}})"},
           {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", 202, ""},
           {R"({"jsonrpc":"2.0","id":"a","method":"resources/list"})", 200,
            R"({"error":{"code":-32601,"message":"Method not found"},"id":"a","jsonrpc":"2.0"})"},
           {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{}})", 400,
            R"({"error":{"code":-32602,"message":"tools/call needs params.name"},"id":1,"jsonrpc":"2.0"})"},
           {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_song"}})", 200,
            R"({"error":{"code":-32602,"message":"Unknown tool: get_song"},"id":1,"jsonrpc":"2.0"})"},
       }) {
    // A gate settles once, so each case gets a fresh one.
    CallGate gate;
    const HttpOut out = handler.handle(one.body, gate);
    EXPECT_EQ(out.status, one.status) << one.body;
    EXPECT_EQ(out.body, one.answer) << one.body;
  }
  // With nothing granted the list is empty and the version is the hash of "[]".
  EXPECT_EQ(tool_list_json(0), "[]");
  EXPECT_EQ(server_version(0), "1.0.0-beta.3+tools.09612b07b5ecb5a5");
}

TEST(McpHandler, ThePerRequestVersionNamesItsVersionMethodAndToolInHeaders) {
  const McpHandler handler(std::make_shared<Unused>(), 0, {});
  const std::string_view list = R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})";
  const std::string_view call = R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"get_song"}})";
  const std::string_view unsupported =
      R"({"error":{"code":-32022,"data":{"supported":["2026-07-28","2025-06-18","2025-03-26"]},)"
      R"("message":"unsupported protocol version"},"id":3,"jsonrpc":"2.0"})";
  const std::optional<std::string> none;
  struct Case {
    std::string_view body;
    ProtocolHeaders headers;
    unsigned status;
    std::string_view answer;
  };
  // Under the per-request version the method header is compulsory and must equal the body's
  // method, and the name header must match the tool called. A version given in the parameters has
  // to agree with the header as well. As there is no handshake, initialize counts as an unknown
  // method.
  for (const Case& one : std::vector<Case>{
           {list, {"2026-07-28", "tools/list", none}, 200, R"({"id":3,"jsonrpc":"2.0","result":{"tools":[]}})"},
           {list, {"2026-07-28", "tools/call", none}, 400,
            R"({"error":{"code":-32020,"message":"Mcp-Method header does not match the body"},"id":3,"jsonrpc":"2.0"})"},
           {list, {"2026-07-28", none, none}, 400,
            R"({"error":{"code":-32020,"message":"Mcp-Method header does not match the body"},"id":3,"jsonrpc":"2.0"})"},
           // An unknown version in the header is this generation's, and refused with the versions spoken.
           {list, {"2027-01-01", "tools/list", none}, 400, unsupported},
           // The version named in the parameters alone makes it this generation, which needs the header.
           {R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
            {none, "tools/list", none}, 400, unsupported},
           {R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"}}})",
            {"2026-07-28", "tools/list", none}, 400, unsupported},
           {R"({"jsonrpc":"2.0","id":3,"method":"initialize"})", {"2026-07-28", "initialize", none}, 200,
            R"({"error":{"code":-32601,"message":"Method not found"},"id":3,"jsonrpc":"2.0"})"},
           {R"({"jsonrpc":"2.0","method":"tools/list"})", {"2026-07-28", "tools/list", none}, 400,
            R"({"error":{"code":-32600,"message":"invalid request"},"id":null,"jsonrpc":"2.0"})"},
           {call, {"2026-07-28", "tools/call", "get_songs"}, 400,
            R"({"error":{"code":-32020,"message":"Mcp-Name header does not match the body"},"id":3,"jsonrpc":"2.0"})"},
           {call, {"2026-07-28", "tools/call", "get_song"}, 200,
            R"({"error":{"code":-32602,"message":"Unknown tool: get_song"},"id":3,"jsonrpc":"2.0"})"},
           // A handshake version in the header keeps the handshake's rules: no method header is asked for.
           {R"({"jsonrpc":"2.0","id":3,"method":"ping"})", {"2025-06-18", none, none}, 200,
            R"({"id":3,"jsonrpc":"2.0","result":{}})"},
       }) {
    CallGate gate;
    const HttpOut out = handler.handle(one.body, gate, one.headers);
    EXPECT_EQ(out.status, one.status) << one.body;
    EXPECT_EQ(out.body, one.answer) << one.body;
  }
}

TEST(McpHandler, CallsThatWaitForTheOperatorOrTheWindowsGetTheLongerLimit) {
  const auto call = [](std::string_view tool) {
    // Doubled braces come out as single ones; the lone pair takes the tool name.
    return fmt::format(R"({{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{{"name":"{}"}}}})", tool);
  };
  for (const std::string_view tool :
       {"next", "ui_wait", "ui_act", "ui_screenshot", "ui_snapshot", "ui_highlight"}) {
    EXPECT_TRUE(McpHandler::may_wait_for_operator(call(tool))) << tool;
  }
  // The two live reads are the ones needs_approval exempts by name, and answer_ui_query shows that
  // "ui" in a name is not enough.
  for (const std::string_view tool :
       {"list_songs", "get_live_state", "render_live_frame", "answer_ui_query"}) {
    EXPECT_FALSE(McpHandler::may_wait_for_operator(call(tool))) << tool;
  }
  // The method counts too: a tools/list does not wait, even when its parameters name a tool that
  // would.
  EXPECT_FALSE(McpHandler::may_wait_for_operator(R"({"method":"tools/list","params":{"name":"ui_wait"}})"));
}

TEST(McpHandler, TheGateLetsEitherTheCommandOrTheTimeoutWin) {
  CallGate ran;
  EXPECT_TRUE(ran.commit());
  EXPECT_FALSE(ran.abandon());
  // An abandoned gate refuses the command, so nothing runs after the caller was told of a timeout.
  // Abandoning again still answers true.
  CallGate late;
  EXPECT_TRUE(late.abandon());
  EXPECT_FALSE(late.commit());
  EXPECT_TRUE(late.abandon());
}

}  // namespace
}  // namespace qlm_net::mcp
