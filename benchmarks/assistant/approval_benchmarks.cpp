// From the operator's allow to the whole answer of an assistant's `next`, picture included: a real
// core drawing through the renderer, the door on loopback, the engine's allow.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <future>
#include <thread>

#include "benchmarks/budget.h"
#include "render/preview/metal_preview.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/net/raw_socket.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int runs = 20;

std::uint16_t turnOn(const qlm_test::TestCore& core) {
  pb::ConfigureAssistantRequest request;
  request.set_enabled(true);
  request.add_permissions(pb::ASSISTANT_PERMISSION_READ_LIBRARY);
  request.add_permissions(pb::ASSISTANT_PERMISSION_RUN_SERVICE);
  const std::string link = core.call(request).status().connection_link();
  return static_cast<std::uint16_t>(std::stoi(link.substr(link.rfind(':') + 1)));
}

std::string callTool(std::uint16_t port, std::string_view name) {
  const std::string body =
      json{{"id", 1}, {"jsonrpc", "2.0"}, {"method", "tools/call"}, {"params", {{"arguments", json::object()}, {"name", name}}}}
          .dump();
  qlm_test::RawSocket socket(port);
  (void)socket.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
                                "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                                port, body.size(), body));
  return socket.receive_all(70s);
}

// One `next`, allowed as soon as it is asked; answers the time from the allow to the last byte.
std::chrono::nanoseconds allowedNext(const qlm_test::TestCore& core, std::uint16_t port) {
  auto moved = std::async(std::launch::async, [&] { return callTool(port, "next"); });
  const pb::Event asked = core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  pb::AnswerAssistantRequestRequest yes;
  yes.set_request(asked.assistant_approval_requested().request());
  yes.set_answer(pb::ASSISTANT_ANSWER_ALLOW);
  const auto allowed = std::chrono::steady_clock::now();
  (void)core.call(yes);
  const std::string answer = moved.get();
  const auto spent = std::chrono::steady_clock::now() - allowed;
  if (answer.find("\"mimeType\":\"image/png\"") == std::string::npos) {
    fmt::print("assistant/next came back without its picture: {}\n", answer.substr(0, 400));
    std::exit(1);
  }
  return spent;
}

}  // namespace

QLM_BENCHMARK(assistant_allow_to_answer) {
  qlm_test::TestCore core;
  (void)qlm::MetalPreview::registerWith(core.handle());
  core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN");
  std::vector<std::string> verses;
  for (int verse = 1; verse <= 2 * runs + 2; ++verse) {
    verses.push_back(fmt::format("Verse {} of the hymn\nsung through to its end", verse));
  }
  const std::uint64_t song = qlm_test::add_song(core, qlm_test::sample_song("Hymn", verses));
  core.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                        qlm_test::add_playlist(core, "Sunday", {qlm_test::song_item(song)}));
  core.call<pb::GoToRequest>();
  const std::uint16_t port = turnOn(core);
  // The renderer's first picture sets it up; an operator's first look at the wall has paid for that.
  (void)allowedNext(core, port);

  const auto measure = [&](std::string_view transition, std::string_view words, std::chrono::milliseconds settle) {
    core.call<pb::ConfigureOutputTransitionsRequest>(fmt::format("words {{ {} }}", transition));
    qlm_bench::Timings timings;
    for (int run = 0; run < runs; ++run) {
      timings.add(allowedNext(core, port));
      // Each `next` starts from a settled wall, as an operator's allow would.
      std::this_thread::sleep_for(settle);
    }
    qlm_bench::report(fmt::format("assistant/allow to the answer of next with its frame, {} (median)", words),
                      timings.median_ms(), "ms", 100);
    qlm_bench::report(fmt::format("assistant/allow to the answer of next with its frame, {} (p90)", words),
                      timings.percentile_ms(90), "ms", 100);
  };
  measure("kind: TRANSITION_KIND_NONE", "no transition", 50ms);
  measure("kind: TRANSITION_KIND_DISSOLVE duration_ns: 1000000000", "1 s dissolve", 1100ms);
}
