// The assistant door's messages: one JSON-RPC body in, one answer out, with tool calls decoded
// into requests and their answers encoded back, under the widest grant and under none.
#include <nlohmann/json.hpp>

#include "core/qlm-net/mcp/mcp_handler.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace mcp = qlm_net::mcp;
using nlohmann::json;

// Answers each call with an empty answer of the same kind, and a picture every other time.
class Sink final : public mcp::CommandSink {
 public:
  std::expected<mcp::Answer, std::string> answer_within(const pb::Request& request, std::string_view arm,
                                                        mcp::CallGate& gate) override {
    if (request.ByteSizeLong() > (1U << 24)) std::abort();
    if (!gate.commit()) return std::unexpected("timeout");
    mcp::Answer answer;
    if (const auto* field = pb::Response::descriptor()->FindFieldByName(std::string(arm));
        field && field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
      answer.response.GetReflection()->MutableMessage(&answer.response, field);
    }
    if (++calls_ % 2 == 0) {
      // A 1x1 PNG's signature and header are all the door reads of it.
      answer.frame = mcp::Frame{.png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 29),
                                .label = "the audience output", .output = 1, .seq = 2, .width = 1, .height = 1};
    }
    return answer;
  }

 private:
  int calls_ = 0;
};

const auto sink = std::make_shared<Sink>();
const mcp::McpHandler everything(sink, 0xff, [](const mcp::CallRecord&) {});
const mcp::McpHandler nothing(sink, 0, [](const mcp::CallRecord&) {});

std::string message(std::string_view method, json params) {
  return json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", std::move(params)}}.dump();
}

// A call of every tool the widest grant offers, with no arguments, so that each is reached at once.
void seed_every_tool() {
  qlm_fuzz::add_seed(message("initialize", {{"protocolVersion", mcp::latest_version}, {"capabilities", json::object()},
                                            {"clientInfo", {{"name", "test"}, {"version", "1"}}}}));
  qlm_fuzz::add_seed(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  qlm_fuzz::add_seed(message("tools/list", json::object()));
  qlm_fuzz::add_seed(message("ping", json::object()));
  for (const auto& tool : json::parse(mcp::tool_list_json(0xff))) {
    qlm_fuzz::add_seed(message("tools/call", {{"name", tool.at("name")}, {"arguments", json::object()}}));
  }
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  seed_every_tool();
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto body = qlm_fuzz::bytes_of(data, size);
  (void)mcp::McpHandler::may_wait_for_operator(body);
  for (const auto* handler : {&everything, &nothing}) {
    mcp::CallGate gate;
    const auto out = handler->handle(body, gate);
    if (out.status < 200 || out.status > 599) std::abort();
    if (!out.body.empty() && !json::accept(out.body)) std::abort();
  }
  return 0;
}
