#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "benchmarks/allocation_hook.h"
#include "benchmarks/budget.h"
#include "core/qlm-base/build_settings.h"
#include "core/qlm-ffi/adapters/listen.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-listen/listener/listener.h"
#include "core/qlm-search/bible/bible.h"
#include "tests/support/bundled_bibles.h"
#include "core/qlm-listen/listener/worker.h"
#include "core/qlm-listen/source/sample_formats.h"
#include "core/qlm-listen/speech/speech.h"
#include "core/qlm-listen/transcribe/factory.h"
#include "core/qlm-listen/transcribe/models.h"
#include "core/qlm-listen/tests/listen_fakes.h"
#include "core/qlm-listen/tests/sound_server.h"
#include "core/qlm-listen/tests/speech_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

using namespace qlm_listen;
using namespace std::chrono_literals;

namespace {

std::atomic<int> allocations = 0;

struct NoEvents final : qlm_ffi::EventPublisher {
  void publish_event(pb::Event) override {}
};

// Whether this process has mapped a library whose path holds `name`.
bool mapped(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

// The processor seconds of this process's threads and of its children that still run.
double processor_seconds(pid_t child) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (child > 0) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
      if (k == 14) user = std::stoull(field);
      if (k == 15) system = std::stoull(field);
    }
    seconds += static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return seconds;
}

// The speech helper this process started, if one runs.
pid_t speech_helper() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    if (text.substr(open + 1, close - open - 1) != "quillmere-speec") continue;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid()) return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

}  // namespace

QLM_BENCHMARK(listen_audio_callback) {
  // What the sound server's thread does with each 10 ms of 48 kHz stereo: the native samples to
  // floats, then the listener's sink converts and writes them into the ring.
  auto [producer, ring] = ring::make_ring(524288);
  ListenSink sink(Sender(), producer, 0, 1);
  std::vector<float> floats;
  floats.reserve(8192);
  std::vector<float> native(960);
  for (std::size_t k = 0; k < native.size(); ++k) native[k] = 0.5F * std::sin(static_cast<float>(k) * 0.01F);
  const auto bytes = std::as_bytes(std::span(native));
  const auto callback = [&] {
    source::convert_into(source::SampleType::f32, bytes, floats);
    sink.frames(floats, 2, 48000);
  };
  for (int k = 0; k < 100; ++k) callback();
  qlm_bench::listen_to_allocations([] { ++allocations; });
  for (int k = 0; k < 2000; ++k) callback();
  qlm_bench::listen_to_allocations(nullptr);
  const auto timings = qlm_bench::time_runs(2000, callback);
  qlm_bench::report("listen/audio callback, 10 ms of 48 kHz stereo", timings.median_us(), "us", 10);
  qlm_bench::report("listen/allocations in 2,000 audio callbacks", allocations.load(), "", 0);
}

QLM_BENCHMARK(listen_building) {
  // What a library's opening makes of Listen: the model list, the detector over the translation's
  // verse counts, the cloud over the on-computer factory, and the listener with its worker. None of
  // it may start the speech runtime.
  const qlm_test::TempDir base;
  const auto shelf = qlm_search::BibleSet::load_dir(qlm_test::bundled_bibles());
  std::unique_ptr<qlm_ffi::listen::Listen> listen;
  const auto settings = qlm_base::read_build_settings();
  const double took = qlm_bench::time_once_ms([&] {
    listen = std::make_unique<qlm_ffi::listen::Listen>(
        std::make_shared<NoEvents>(), qlm_ffi::listen::ListenSetup::from(settings, base.path()), shelf);
  });
  qlm_bench::report("listen/building Listen at library open", took, "ms", 5);
  const bool loaded = mapped("sherpa-onnx") || mapped("onnxruntime") || speech_helper() > 0;
  qlm_bench::report("listen/speech runtime loaded before a transcriber needs it", loaded ? 1 : 0, "", 0);
  listen.reset();
}

QLM_BENCHMARK(listen_silence) {
  // Listening on this computer to a quiet room: the worker, the transcriber and its helper running
  // the voice-activity model on every 32 ms.
  testing::SoundServer server;
  const qlm_test::TempDir base;
  testing::install_speech_fixtures(base.path());
  auto events = std::make_shared<testing::RecordedEvents>();
  auto factory = speech::consumer_factory(base.path());
  auto listener = Listener::with_consumers(default_backend(), events, factory, {});
  listener->set_models(Models::installed());
  const auto status = listener->configure({{}, 0, true});
  pid_t helper = -1;
  const bool hearing = server.ready() && status.state == status::State::ready &&
                       qlm_test::wait_for([&] { return (helper = speech_helper()) > 0; });
  // Past loading and the benchmark clip.
  std::this_thread::sleep_for(3s);
  const double before = processor_seconds(helper);
  const auto began = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(10s);
  const double used = processor_seconds(helper) - before;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const bool still = listener->status().state == status::State::ready;
  listener->shutdown();
  qlm_bench::report("listen/listening to silence, helper included", hearing && still ? 100.0 * used / wall : 100.0,
                    "% of a core", 2);
}

namespace {

// Notes when the first transcript arrives.
class TimedEvents final : public Events {
 public:
  void status(const status::Status&) override {}
  void transcript(std::string_view, std::uint64_t, std::uint64_t) override {
    std::uint64_t none = 0;
    heard_at.compare_exchange_strong(none, static_cast<std::uint64_t>(
                                               std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  void partial(std::string_view, std::uint64_t, std::uint64_t) override {}
  std::atomic<std::uint64_t> heard_at{0};
};

}  // namespace

QLM_BENCHMARK(listen_spoken_to_transcript) {
  // A sentence played into the room, heard through the sound server on this computer with the
  // test transducer: from the end of the sentence to its transcript, beyond the hangover that
  // tells the end of speech.
  testing::SoundServer server;
  const qlm_test::TempDir base;
  testing::install_speech_fixtures(base.path());
  const qlm_test::TempDir clip;
  const std::string raw = (clip / "spoken.wav").string();
  const std::string wav = (clip / "sentence.wav").string();
  const bool made = testing::SoundServer::run("espeak-ng -v en-us -w '" + raw +
                                              "' 'Turn with me to John chapter three verse sixteen' && sox -V1 '" + raw +
                                              "' -r 16000 -c 1 -b 16 '" + wav + "'");
  // The quiet that espeak leaves after the last word is not speech.
  double trailing_ms = 0;
  {
    std::ifstream file(wav, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto samples = transcribe::parse_wav(std::as_bytes(std::span(bytes)));
    if (samples) {
      const auto last = std::find_if(samples->rbegin(), samples->rend(), [](float s) { return std::fabs(s) > 0.01F; });
      trailing_ms = static_cast<double>(last - samples->rbegin()) / 16.0;
    }
  }
  auto events = std::make_shared<TimedEvents>();
  auto listener = Listener::with_consumers(default_backend(), events, speech::consumer_factory(base.path()), {});
  listener->set_models(Models::installed());
  const bool ready = made && server.ready() && listener->configure({{}, 0, true}).state == status::State::ready;
  // Past loading and the benchmark clip.
  std::this_thread::sleep_for(3s);
  const bool played = ready && testing::SoundServer::run("paplay --device=room '" + wav + "'");
  const auto ended = std::chrono::steady_clock::now().time_since_epoch().count();
  const bool heard = played && qlm_test::wait_for([&] { return events->heard_at.load() != 0; });
  listener->shutdown();
  // The segmenter counts the hangover in whole detector windows: 0.3 s is ten windows, 0.32 s.
  const transcribe::Options options;
  const std::size_t windows = (options.hangover + transcribe::detector_window - 1) / transcribe::detector_window;
  const double hangover_ms = static_cast<double>(windows * transcribe::detector_window) / 16.0;
  const double beyond = heard ? static_cast<double>(static_cast<std::int64_t>(events->heard_at.load()) - ended) / 1e6 +
                                    trailing_ms - hangover_ms
                              : 1e9;
  qlm_bench::report("listen/end of speech to transcript on this computer, beyond the hangover", beyond, "ms", 150);
}
