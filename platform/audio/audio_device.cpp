/*
 * Offers one device interface twice: over a cubeb stream, and as a thread that asks for sound by
 * the steady clock and throws it away. The render callback runs on the stream's callback thread or
 * on the silent device's own, and the device must outlive those calls. `open` builds the object
 * first and starts the stream second, so its destructor clears up after a start that got only part
 * of the way. The cubeb device notes when it was last asked for sound, and `hasFailed` compares
 * that moment with the clock.
 */
#include "platform/audio/audio_device.h"

#include <cubeb/cubeb.h>
#include <fmt/format.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio/audio_format.h"

namespace qlm {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Enough buffering to ride out a busy machine, little enough for a cue to feel immediate.
constexpr int bufferFrames = 4096;
constexpr int quantum = 512;
// A server that dies does not always say so; it just stops asking for sound.
constexpr auto silenceBeforeFailure = 3s;

class CubebDevice final : public AudioDevice {
 public:
  explicit CubebDevice(Render render) : render_(std::move(render)) {}

  ~CubebDevice() override {
    // Either pointer is still null if `start` gave up before making it. The stream goes first,
    // because it was made in the context and its callbacks use this object.
    if (stream_ != nullptr) {
      cubeb_stream_stop(stream_);
      cubeb_stream_destroy(stream_);
    }
    if (context_ != nullptr) cubeb_destroy(context_);
  }

  int start() {
    if (const int status = cubeb_init(&context_, "Quillmere", nullptr); status != CUBEB_OK) return status;
    cubeb_stream_params format{CUBEB_SAMPLE_FLOAT32NE, audioSampleRate, audioChannels, CUBEB_LAYOUT_STEREO,
                               CUBEB_STREAM_PREF_NONE};
    const int status = cubeb_stream_init(context_, &stream_, "Outputs", nullptr, nullptr, nullptr, &format,
                                         bufferFrames, fill, stateChanged, this);
    return status == CUBEB_OK ? cubeb_stream_start(stream_) : status;
  }

  std::optional<std::int64_t> framesHeard() const override {
    std::uint64_t position = 0;
    // Position 0 counts as no sound yet, so that nobody times a start against a clock that is not
    // moving.
    if (cubeb_stream_get_position(stream_, &position) != CUBEB_OK || position == 0) return std::nullopt;
    return position;
  }

  int quantumFrames() const override { return quantum; }

  bool hasFailed() const override {
    // `lastAsked_` is set at construction too, so a new stream has the full 3 s to ask for the
    // first time.
    return hasFailed_ || SteadyClock::now() - lastAsked_.load() > silenceBeforeFailure;
  }

  std::optional<std::string> name() const override {
    cubeb_device_collection devices{};
    if (cubeb_enumerate_devices(context_, CUBEB_DEVICE_TYPE_OUTPUT, &devices) != CUBEB_OK)
      return std::nullopt;
    std::optional<std::string> name;
    for (const cubeb_device_info& device : std::span(devices.device, devices.count)) {
      // If several outputs are marked preferred, the last one wins. Its name is copied, since the
      // collection is destroyed before the return.
      if (device.preferred != CUBEB_DEVICE_PREF_NONE && device.friendly_name != nullptr)
        name = device.friendly_name;
    }
    cubeb_device_collection_destroy(context_, &devices);
    return name;
  }

 private:
  static long fill(cubeb_stream*, void* user, const void*, void* output, long frames) {
    auto& self = *static_cast<CubebDevice*>(user);
    self.lastAsked_ = SteadyClock::now();
    self.render_({static_cast<float*>(output), static_cast<std::size_t>(frames) * audioChannels});
    // Fewer frames than were asked for would tell cubeb that the stream is ending.
    return frames;
  }

  static void stateChanged(cubeb_stream*, void* user, cubeb_state state) {
    if (state == CUBEB_STATE_ERROR) static_cast<CubebDevice*>(user)->hasFailed_ = true;
  }

  Render render_;
  cubeb* context_ = nullptr;
  cubeb_stream* stream_ = nullptr;
  std::atomic<bool> hasFailed_ = false;
  std::atomic<SteadyClock::time_point> lastAsked_ = SteadyClock::now();
};

class SilentDevice final : public AudioDevice {
 public:
  explicit SilentDevice(Render render)
      : thread_([this, render = std::move(render)](const std::stop_token& stop) {
          std::array<float, quantum * audioChannels> discarded{};
          // Deadlines count from `start_`, not from the last wake, so delays do not add up: the
          // first is at 10.67 ms, the second at 21.33 ms. After a slow render the loop catches up
          // without sleeping.
          for (std::int64_t frames = quantum; !stop.stop_requested(); frames += quantum) {
            render(discarded);
            std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(nanosecondsOf(frames)));
          }
        }) {}

  std::optional<std::int64_t> framesHeard() const override {
    return framesIn(std::chrono::nanoseconds(SteadyClock::now() - start_).count());
  }
  int quantumFrames() const override { return quantum; }
  bool hasFailed() const override { return false; }
  std::optional<std::string> name() const override { return std::nullopt; }

 private:
  // Declared before `thread_`, whose loop reads it. `thread_` is destroyed first, which asks the
  // loop to stop and waits for it.
  const SteadyClock::time_point start_ = SteadyClock::now();
  std::jthread thread_;
};

}  // namespace

std::expected<std::unique_ptr<AudioDevice>, std::string> AudioDevice::open(Render render) {
  auto device = std::make_unique<CubebDevice>(std::move(render));
  if (const int status = device->start(); status != CUBEB_OK) {
    return std::unexpected(fmt::format("no sound output could be opened (error {})", status));
  }
  return device;
}

std::unique_ptr<AudioDevice> AudioDevice::silent(Render render) {
  return std::make_unique<SilentDevice>(std::move(render));
}

}  // namespace qlm
