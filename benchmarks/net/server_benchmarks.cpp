// The server's figures: a WebSocket echo through a door, and how long a door takes to start and
// to stop.
#include <fmt/core.h>

#include "benchmarks/budget.h"
#include "core/qlm-net/server/http_server.h"
#include "core/qlm-net/server/runtime.h"
#include "core/qlm-net/server/websocket_client.h"
#include "tests/support/net/echo_door.h"

namespace {

using namespace qlm_net::server;
using namespace std::chrono_literals;

using qlm_test::net::EchoDoor;

// Two hundred unmeasured trips come first, so that the 5,000 timed ones run on a connection
// already in use.
QLM_BENCHMARK(websocket_echo) {
  Runtime runtime(RuntimeOptions{.thread_name = "qlm-net-bench"});
  auto server = HttpServer::start(runtime, {}, {}, std::make_shared<EchoDoor>(runtime));
  auto client = WebSocketClient::connect(fmt::format("ws://127.0.0.1:{}/ws", server->port()));
  if (!client) {
    fmt::print("net/WebSocket echo failed: {}\n", client.error().text);
    return;
  }
  const std::string kibibyte(1024, 'q');
  bool intact = true;
  // Sends one binary message and waits up to five seconds for the reply. The reply is judged by
  // its type and length alone. Once a trip fails, `intact` stays false to the end.
  const auto round_trip = [&] {
    // The send stands to the left of `&&` so that it still happens after an earlier failure; the
    // other way round, it would be skipped and the later trips would time only a read.
    intact = client->send_binary(kibibyte).has_value() && intact;
    const auto answer = client->read(5s);
    intact = intact && std::holds_alternative<BinaryMessage>(answer) &&
             std::get<BinaryMessage>(answer).bytes.size() == kibibyte.size();
  };
  for (int i = 0; i < 200; ++i) round_trip();
  const auto timings = qlm_bench::time_runs(5000, round_trip);
  if (!intact) fmt::print("net/WebSocket echo lost a message\n");
  qlm_bench::report("net/WebSocket echo of 1 KiB, median", timings.median_ms(), "ms", 0.2);
  client->close();
}

QLM_BENCHMARK(door_start_and_stop) {
  qlm_bench::Timings starts;
  qlm_bench::Timings stops;
  for (int run = 0; run < 50; ++run) {
    auto started_at = std::chrono::steady_clock::now();
    auto runtime = std::make_unique<Runtime>(RuntimeOptions{.thread_name = "qlm-net-bench"});
    auto handler = std::make_shared<EchoDoor>(*runtime);
    auto server = HttpServer::start(*runtime, {}, {}, handler);
    // Taken before the result is looked at, so that the client's connection below counts in
    // neither figure.
    starts.add(std::chrono::steady_clock::now() - started_at);
    if (!server) {
      fmt::print("net/door start failed: {}\n", server.error().sentence);
      return;
    }
    // A door that has served one connection, which is still open when it stops.
    auto client = WebSocketClient::connect(fmt::format("ws://127.0.0.1:{}/ws", server->port()));
    const auto stopped_at = std::chrono::steady_clock::now();
    // The server stops before the runtime it was started on, and both are in the stop figure.
    server->stop();
    runtime->stop();
    stops.add(std::chrono::steady_clock::now() - stopped_at);
  }
  qlm_bench::report("net/door start, median", starts.median_ms(), "ms", 20);
  qlm_bench::report("net/door stop, median", stops.median_ms(), "ms", 20);
}

}  // namespace
