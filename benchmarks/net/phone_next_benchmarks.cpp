// A phone's next through a whole core: a real engine on a temporary library with a playlist live
// and an audience screen, the remote turned on through the C interface, a driving phone and a
// watching one paired with the codes of offers. The figure runs from the driver sending its next to
// a phone having decrypted the LiveStateChanged that shows the new slide.
#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "benchmarks/budget.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/engine/test_screen.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/phone/test_phone.h"

namespace {

using namespace qlm_test;
using Clock = std::chrono::steady_clock;

constexpr int slide_count = 400;
constexpr int takes = 300;
constexpr int verse_count = 3;

[[noreturn]] void fail(std::string_view why) {
  fmt::print(stderr, "net/remote next through a core: {}\n", why);
  std::exit(1);
}

// The slide a LiveStateChanged frame shows, or none for any other frame.
std::optional<std::uint32_t> slide_of(const PhoneFrame& frame) {
  if (frame.kind != 4) return std::nullopt;
  pb::Event event;
  if (!event.ParseFromString(frame.body) || event.body_case() != pb::Event::kLiveStateChanged) return std::nullopt;
  const auto& state = event.live_state_changed();
  if (!state.has_item_index()) return std::nullopt;
  return state.slide_index();
}

// A phone paired with a fresh offer's code, joined by one call.
std::unique_ptr<TestPhone> paired_phone(const TestCore& core, std::string name) {
  const auto link = parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  if (!link) fail("the offer's link does not parse");
  auto phone = std::make_unique<TestPhone>(std::move(name));
  if (!phone->hello("127.0.0.1" + link->host.substr(link->host.rfind(':')), link->key, link->code)) {
    fail("the phone was not let in");
  }
  const auto songs = phone->call(pb::envelope(pb::ListSongsRequest{}), 1);
  if (!songs || songs->status() != pb::Response::QLM_OK) fail("the phone could not list the songs");
  return phone;
}

}  // namespace

QLM_BENCHMARK(remote_next_through_a_core) {
  const net::PrivateKeyring keyring;
  TestCore core;
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  // Verses sung over and over: once the first round has been shown, every glyph is known, so the
  // figure is the door's and the live engine's, not the first drawing of new letters.
  std::vector<std::string> slides;
  for (int index = 0; index < slide_count; ++index) {
    slides.push_back(fmt::format("Be thou my vision, O Lord of my heart\nNaught be all else to me, save that thou art\n"
                                 "Thou my best thought, by day or by night\nWaking or sleeping, verse {}",
                                 index % verse_count));
  }
  core.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                        add_playlist(core, "Sunday", {show_item(add_show(core, "Lyrics", slides))}));
  for (int round = 0; round < verse_count; ++round) core.call<pb::NextRequest>();
  core.call<pb::GoToRequest>();
  if (const auto on = core.call<pb::SetRemoteEnabledRequest>("enabled: true").status(); !on.on()) {
    fail("the remote did not turn on: " + on.problem());
  }
  // The first phone to join drives; the second watches.
  auto driver = paired_phone(core, "Driver");
  auto watcher = paired_phone(core, "Watcher");

  // The watcher reads on a thread of its own and notes when each slide's state reached it.
  std::vector<std::atomic<Clock::rep>> watched(slide_count);
  std::thread watching([&] {
    const auto until = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < until) {
      const Heard heard = watcher->next(std::chrono::seconds(5));
      const auto* frame = std::get_if<PhoneFrame>(&heard);
      if (!frame) return;
      const auto slide = slide_of(*frame);
      if (!slide || *slide >= slide_count) continue;
      auto& seen = watched[*slide];
      if (seen.load() == 0) seen.store(Clock::now().time_since_epoch().count());
      if (*slide == takes) return;
    }
  });

  std::vector<Clock::time_point> sent(slide_count);
  qlm_bench::Timings driver_times;
  pb::Request next;
  next.mutable_next();
  for (std::uint32_t take = 1; take <= takes; ++take) {
    sent[take] = Clock::now();
    driver->send_call(next, take + 1);
    bool shown = false;
    bool answered = false;
    while (!shown || !answered) {
      const Heard heard = driver->next(std::chrono::seconds(10));
      const auto* frame = std::get_if<PhoneFrame>(&heard);
      if (!frame) fail(fmt::format("the driver heard nothing more after take {}", take));
      if (!shown && slide_of(*frame) == take) {
        driver_times.add(Clock::now() - sent[take]);
        shown = true;
      } else if (frame->kind == 3) {
        fail("the driver's next was refused: " + frame->body.substr(4));
      } else if (frame->kind == 2) {
        answered = true;
      }
    }
  }
  watching.join();

  qlm_bench::Timings watcher_times;
  for (std::uint32_t take = 1; take <= takes; ++take) {
    const auto seen = watched[take].load();
    if (seen == 0) fail(fmt::format("the watcher never saw slide {}", take));
    watcher_times.add(Clock::time_point(Clock::duration(seen)) - sent[take]);
  }
  qlm_bench::report("net/remote next to its LiveStateChanged, driver, p95", driver_times.percentile_ms(95), "ms", 5);
  qlm_bench::report("net/remote next to its LiveStateChanged, watcher, p95", watcher_times.percentile_ms(95), "ms",
                    5);
}
