// An AI app's calls to a test core's assistant door, over loopback: the door switched on with some
// permissions, one tool call a connection, and a call that waits for the operator, allowed as
// soon as it is asked. Header only: its users link the network fixtures for the socket.
#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/engine/test_core.h"
#include "tests/support/net/raw_socket.h"

namespace qlm_test {

// Switches the door on with these permissions; the port its connection link names.
inline std::uint16_t assistant_door_on(const TestCore& core, std::initializer_list<pb::AssistantPermission> permissions) {
  pb::ConfigureAssistantRequest request;
  request.set_enabled(true);
  for (const auto permission : permissions) request.add_permissions(permission);
  const std::string link = core.call(request).status().connection_link();
  return static_cast<std::uint16_t>(std::stoi(link.substr(link.rfind(':') + 1)));
}

// The whole HTTP answer, head and body, to one `tools/call` of `name`; empty if none came.
inline std::string call_assistant_tool(std::uint16_t port, std::string_view name,
                                       const nlohmann::json& arguments = nlohmann::json::object()) {
  const std::string body = nlohmann::json{{"id", 1},
                                          {"jsonrpc", "2.0"},
                                          {"method", "tools/call"},
                                          {"params", {{"arguments", arguments}, {"name", name}}}}
                               .dump();
  RawSocket socket(port);
  if (!socket.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
                               "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                               port, body.size(), body))) {
    return {};
  }
  return socket.receive_all(std::chrono::seconds(70));
}

struct AllowedCall {
  // The whole HTTP answer.
  std::string answer;
  // From the operator's allow to the answer's last byte.
  std::chrono::steady_clock::duration after_allow{};
};

// A call that asks the operator, allowed the moment the engine asks.
inline AllowedCall allowed_assistant_call(const TestCore& core, std::uint16_t port, std::string_view name,
                                          const nlohmann::json& arguments = nlohmann::json::object()) {
  auto answer = std::async(std::launch::async, [&] { return call_assistant_tool(port, name, arguments); });
  const pb::Event asked = core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  pb::AnswerAssistantRequestRequest yes;
  yes.set_request(asked.assistant_approval_requested().request());
  yes.set_answer(pb::ASSISTANT_ANSWER_ALLOW);
  const auto allowed = std::chrono::steady_clock::now();
  (void)core.call(yes);
  AllowedCall call{.answer = answer.get()};
  call.after_allow = std::chrono::steady_clock::now() - allowed;
  return call;
}

}  // namespace qlm_test
