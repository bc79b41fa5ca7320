// The phone door's figures on loopback: a paired phone's connect to its Welcome, a call through the
// door to a sink that answers at once, one 8 KiB event reaching 50 phones, what fifty idle phones and
// a thousand silent connections cost, and stopping with fifty; the same call
// through our own relay and over Bluetooth chunks; and the relay keeper's wake-ups while idle.
#include <fmt/core.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <future>
#include <thread>

#include "benchmarks/budget.h"
#include "core/qlm-net/remote/events/remote_events.h"
#include "core/qlm-net/remote/server/remote_server.h"
#include "tests/support/net/raw_socket.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/relay/test_relay.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace qlm_net::remote;

struct Door {
  qlm_test::TempDir folder;
  std::shared_ptr<store::RemoteStore> phones =
      std::make_shared<store::RemoteStore>(folder.path(), std::vector<store::PairedPhone>{});
  std::shared_ptr<RemoteEvents> events = std::make_shared<RemoteEvents>();
  std::unique_ptr<RemoteServer> server;

  explicit Door(std::optional<relay::Settings> relay = std::nullopt) {
    RemoteServerConfig config{.name = "Hall"};
    config.relay = std::move(relay);
    config.address = "127.0.0.1";
    config.connections = 128;
    const auto pair = noise::KeyPair::generate();
    auto started = RemoteServer::start(
        config, {.secret = pair.secret, .public_key = pair.public_key}, phones, events,
        [](const pb::Request& request) -> std::optional<pb::Response> {
          pb::Response response;
          response.set_seq(request.seq());
          response.mutable_get_version();
          return response;
        },
        [](std::string_view) {});
    if (!started) std::exit(1);
    server = std::move(*started);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(server->port()); }

  // A phone that has paired and spoken once, so that it has joined; over the door unless a way
  // of its own is made ready by `reach`.
  std::unique_ptr<qlm_test::TestPhone> joined_phone(
      const std::function<void(qlm_test::TestPhone&)>& reach = {}) {
    auto phone = std::make_unique<qlm_test::TestPhone>();
    const auto offer = server->pairing_offer(0x7f000001);
    const auto link = qlm_test::parse_pairing_link(offer.qr);
    if (reach) {
      reach(*phone);
      if (!phone->greet(link->key, link->code)) std::exit(1);
    } else if (!phone->hello(host(), link->key, link->code)) {
      std::exit(1);
    }
    pb::Request request;
    request.mutable_get_version();
    if (!phone->call(request, 1)) std::exit(1);
    return phone;
  }
};

// The /proc/self/task entry of this process's thread of that name.
std::optional<std::filesystem::path> task_named(std::string_view thread) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == thread) return task.path();
  }
  return std::nullopt;
}

// Voluntary switches of the thread of that name, which are its wake-ups from waiting.
std::optional<long> wake_ups_of(std::string_view thread) {
  const auto task = task_named(thread);
  if (!task) return std::nullopt;
  std::ifstream status(*task / "status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
  }
  return std::nullopt;
}

// The time the thread of that name has spent on a processor.
std::optional<std::chrono::nanoseconds> run_time_of(std::string_view thread) {
  const auto task = task_named(thread);
  if (!task) return std::nullopt;
  std::ifstream schedstat(*task / "schedstat");
  long long on_cpu = 0;
  if (!(schedstat >> on_cpu)) return std::nullopt;
  return std::chrono::nanoseconds(on_cpu);
}

struct FanOut {
  double p99_ms = 0;       // from the publish until the last phone has decrypted it
  double door_ms = 0;      // the door thread's own time on a processor, per event
};

// Events published one at a time to phones read by several threads, each taking its share of the
// phones in turn, as phones of their own would, so that one reader's decrypting does not hold up
// the next phone's frame. A run lasts from the publish until the last phone has decrypted its frame.
FanOut fan_out(RemoteEvents& events, std::vector<std::unique_ptr<qlm_test::TestPhone>>& phones) {
  using Clock = std::chrono::steady_clock;
  constexpr int runs = 100;
  constexpr std::size_t reader_count = 10;
  const std::string event(8 * 1024, 'e');
  std::vector<std::vector<Clock::time_point>> heard(phones.size(), std::vector<Clock::time_point>(runs));
  std::atomic<int> arrived{0};
  std::atomic<bool> lost{false};
  std::vector<std::thread> readers;
  for (std::size_t reader = 0; reader < reader_count; ++reader) {
    readers.emplace_back([&, reader] {
      for (int run = 0; run < runs && !lost; ++run) {
        for (std::size_t index = reader; index < phones.size(); index += reader_count) {
          if (!phones[index]->next_of_kind(4, std::chrono::seconds(10))) lost = true;
          heard[index][run] = Clock::now();
        }
        ++arrived;
        arrived.notify_all();
      }
    });
  }
  const auto door_before = run_time_of("qlm-net-remote");
  qlm_bench::Timings timings;
  for (int run = 0; run < runs && !lost; ++run) {
    const auto start = Clock::now();
    events.publish(event, false);
    const int all = static_cast<int>(reader_count) * (run + 1);
    for (int now = arrived.load(); now < all; now = arrived.load()) arrived.wait(now);
    auto last = start;
    for (const auto& phone : heard) last = std::max(last, phone[run]);
    timings.add(last - start);
  }
  const auto door_after = run_time_of("qlm-net-remote");
  for (auto& reader : readers) reader.join();
  if (lost || !door_before || !door_after) std::exit(1);
  return {.p99_ms = timings.percentile_ms(99),
          .door_ms = std::chrono::duration<double, std::milli>(*door_after - *door_before).count() / runs};
}

QLM_BENCHMARK(remote_door) {
  Door door;
  auto phone = door.joined_phone();
  const auto welcome = qlm_bench::time_runs(200, [&] {
    qlm_test::TestPhone again("Test phone", phone->key());
    if (!again.hello(door.host(), door.server->key().public_key)) std::exit(1);
  });
  qlm_bench::report("net/remote connect to Welcome, median", welcome.median_ms(), "ms", 2);

  phone = door.joined_phone();
  pb::Request request;
  request.mutable_get_version();
  std::uint32_t id = 10;
  const auto calls = qlm_bench::time_runs(1000, [&] {
    if (!phone->call(request, ++id)) std::exit(1);
  });
  qlm_bench::report("net/remote call through the door, median", calls.median_ms(), "ms", 0.3);
  qlm_bench::report("net/remote call through the door, p99", calls.percentile_ms(99), "ms", 1);

  std::vector<std::unique_ptr<qlm_test::TestPhone>> fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back(door.joined_phone());
  const FanOut spread = fan_out(*door.events, fifty);
  qlm_bench::report("net/remote 8 KiB event to 50 phones, p99", spread.p99_ms, "ms", 5);
  qlm_bench::report("net/remote 8 KiB event to 50 phones, the door thread's time", spread.door_ms, "ms", 5);

  // Fifty joined phones that say nothing: the door's share of a core while they idle, and what
  // they cost it. The phones here read only when asked, so the time is the door's. The driver of
  // the calls above hangs up first: left idle, it would reach its time-out inside the window, and
  // the door would tell the fifty of its leaving, which is not what idle phones cost.
  phone.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto idle_from = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  const auto cpu = [](const rusage& usage) {
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  };
  const double idle_share =
      std::chrono::duration<double>(cpu(after) - cpu(before)).count() /
      std::chrono::duration<double>(std::chrono::steady_clock::now() - idle_from).count();
  qlm_bench::report("net/remote 50 idle phones, share of a core", 100 * idle_share, "%", 0.2);

  // Stopping the door with the fifty still joined, each reading as a phone does, so that it answers
  // the door's close and hangs up.
  std::vector<std::future<std::optional<qlm_test::PhoneClosed>>> closing;
  for (auto& each : fifty) {
    closing.push_back(std::async(std::launch::async, [&each] {
      // A phone hangs up once it has the door's close, which ends the door's wait for it.
      auto heard = each->closed(std::chrono::seconds(5));
      each.reset();
      return heard;
    }));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double stop_ms = qlm_bench::time_once_ms([&] { door.server.reset(); });
  for (auto& each : closing) each.get();
  qlm_bench::report("net/remote stop with 50 phones", stop_ms, "ms", 200);
}

// The memory of fifty joined phones, and of a thousand connections that never say a word.
QLM_BENCHMARK(remote_door_memory) {
  Door door;
  auto first = door.joined_phone();
  const double empty = qlm_bench::resident_mib();
  std::vector<std::unique_ptr<qlm_test::TestPhone>> fifty;
  for (int i = 0; i < 50; ++i) fifty.push_back(door.joined_phone());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  qlm_bench::report("net/remote 50 idle phones, memory", qlm_bench::resident_mib() - empty, "MiB", 16);

  const double joined = qlm_bench::resident_mib();
  std::vector<qlm_test::RawSocket> silent;
  silent.reserve(1000);
  for (int i = 0; i < 1000; ++i) silent.emplace_back(door.server->port());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  qlm_bench::report("net/remote 1,000 silent connections, memory", qlm_bench::resident_mib() - joined, "MiB",
                    64);
}

double median_call_ms(qlm_test::TestPhone& phone) {
  pb::Request request;
  request.mutable_get_version();
  std::uint32_t id = 10;
  return qlm_bench::time_runs(500,
                              [&] {
                                if (!phone.call(request, ++id)) std::exit(1);
                              })
      .median_ms();
}

QLM_BENCHMARK(remote_links) {
  qlm_test::TestRelay relay;
  Door door(relay::Settings{.base = relay.base()});
  if (!relay.wait_for_room(std::chrono::seconds(10))) std::exit(1);
  auto far = door.joined_phone([&](qlm_test::TestPhone& phone) {
    if (!phone.connect_url(relay.phone_url(door.server->key().public_key))) std::exit(1);
  });
  qlm_bench::report("net/remote call through the relay, median", median_call_ms(*far), "ms", 1);

  std::shared_ptr<qlm_test::ChunkPipe> pipe;
  std::shared_ptr<link::BleLinkHandle> handle;
  auto radio = door.joined_phone([&](qlm_test::TestPhone& phone) {
    pipe = std::make_shared<qlm_test::ChunkPipe>(
        [&](std::string chunk) { return handle->receive(std::move(chunk)); }, 185);
    handle = door.server->open_ble(185, [weak = std::weak_ptr(pipe)](link::BleOut out) {
      if (const auto pipe = weak.lock()) pipe->deliver(std::move(out));
    });
    phone.use(pipe);
  });
  qlm_bench::report("net/remote call over Bluetooth chunks, median", median_call_ms(*radio), "ms", 1);

  // The keeper holds the room with no phone speaking.
  far.reset();
  radio.reset();
  const auto before = wake_ups_of("qlm-net-relay");
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const auto after = wake_ups_of("qlm-net-relay");
  if (!before || !after) std::exit(1);
  qlm_bench::report("net/remote idle relay keeper, wake-ups a second",
                    static_cast<double>(*after - *before) / 10.0, "/s", 2);
}

}  // namespace
